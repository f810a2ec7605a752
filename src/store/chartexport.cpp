#include "chartexport.h"

#include "chartstore.h"

#include <array>

namespace chartexport {

namespace {

constexpr std::array<const char*, 14> kFields = {
    "lngAltitude", "txtGillham", "bytD2", "bytD4", "bytA1", "bytA2", "bytA4",
    "bytB1",       "bytB2",      "bytB4", "bytC1", "bytC2", "bytC4", "txtSquawk"};

bool isText(const char* field) {
    return field[0] == 't';
}

std::string jsonString(const std::string& value) {
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
            quoted += ' ';
        else
            quoted += c;
    }
    return quoted + '"';
}

// A stored row may have been changed by hand, so fields are quoted when they
// hold the separator, a quote or a line break.
std::string delimited(const std::string& value, char separator) {
    if (value.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

} // namespace

std::optional<Format> formatFromName(const std::string& name) {
    if (name == "csv")
        return Format::Csv;
    if (name == "tsv")
        return Format::Tsv;
    if (name == "json")
        return Format::Json;
    return std::nullopt;
}

void WriteChart(store::Connection& connection, Format format, std::ostream& out) {
    store::Recordset rs;
    rs.Open(store::kChartQuery, connection);
    if (format == Format::Json) {
        out << "[\n";
        for (rs.MoveFirst(); !rs.Eof();) {
            out << "  {";
            for (std::size_t i = 0; i < kFields.size(); ++i) {
                const std::string value = rs.Fields(kFields[i]).toText();
                out << (i ? ", " : "") << '"' << kFields[i]
                    << "\": " << (isText(kFields[i]) ? jsonString(value) : value);
            }
            rs.MoveNext();
            out << (rs.Eof() ? "}\n" : "},\n");
        }
        out << "]\n";
    } else {
        const char separator = format == Format::Csv ? ',' : '\t';
        for (std::size_t i = 0; i < kFields.size(); ++i)
            out << (i ? std::string(1, separator) : "") << kFields[i];
        out << '\n';
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            for (std::size_t i = 0; i < kFields.size(); ++i)
                out << (i ? std::string(1, separator) : "")
                    << delimited(rs.Fields(kFields[i]).toText(), separator);
            out << '\n';
        }
    }
    rs.Close();
}

} // namespace chartexport
