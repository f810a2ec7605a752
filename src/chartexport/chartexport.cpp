#include "chartexport/chartexport.h"

#include "store/chartfields.h"
#include "store/chartstore.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace store {

namespace {

// A JSON string as Qt writes it, escapes and all.
std::string jsonString(const std::string& value) {
    const QByteArray array =
        QJsonDocument(QJsonArray{QString::fromStdString(value)}).toJson(QJsonDocument::Compact);
    // The array's brackets around the one string.
    return array.mid(1, array.size() - 2).toStdString();
}

// A field quoted as RFC 4180 asks: only when it holds the separator, a quote
// or a line break, with each quote doubled. A stored row may have been
// changed by hand, so any of them can turn up.
std::string delimited(const std::string& value, char separator) {
    if (value.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

} // namespace

std::optional<ExportFormat> ExportFormatFromName(const std::string& name) {
    if (name == "csv")
        return ExportFormat::Csv;
    if (name == "tsv")
        return ExportFormat::Tsv;
    if (name == "json")
        return ExportFormat::Json;
    return std::nullopt;
}

void WriteChart(Connection& connection, ExportFormat format, std::ostream& out) {
    Recordset rs;
    rs.Open(kChartQuery, connection);
    if (format == ExportFormat::Json) {
        out << "[\n";
        for (rs.MoveFirst(); !rs.Eof();) {
            out << "  {";
            const char* between = "";
            for (const ChartField& field : kChartFields) {
                const std::string value = rs.Fields(field.name).toText();
                out << between << '"' << field.name
                    << "\": " << (field.type == FieldType::Text ? jsonString(value) : value);
                between = ", ";
            }
            rs.MoveNext();
            out << (rs.Eof() ? "}\n" : "},\n");
        }
        out << "]\n";
    } else {
        const std::string separator(1, format == ExportFormat::Csv ? ',' : '\t');
        const char* between = "";
        for (const ChartField& field : kChartFields) {
            out << between << field.name;
            between = separator.c_str();
        }
        out << '\n';
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            between = "";
            for (const ChartField& field : kChartFields) {
                out << between << delimited(rs.Fields(field.name).toText(), separator[0]);
                between = separator.c_str();
            }
            out << '\n';
        }
    }
    rs.Close();
}

} // namespace store
