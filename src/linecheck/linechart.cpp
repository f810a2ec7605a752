#include "linechart.h"

#include "conversionrequest.h"
#include "linecheckerror.h"

namespace linecheck {

std::optional<CodeBits> CodeBitsFromString(std::string_view code) {
    if (code.size() != kCodeLength)
        return std::nullopt;
    CodeBits bits = 0;
    for (std::size_t i = 0; i < kCodeLength; ++i) {
        if (code[i] == '1')
            bits = static_cast<CodeBits>(bits | (1U << i));
        else if (code[i] != '0')
            return std::nullopt;
    }
    return bits;
}

std::string CodeString(CodeBits bits) {
    std::string code(kCodeLength, '0');
    for (std::size_t i = 0; i < kCodeLength; ++i)
        if (bits & (1U << i))
            code[i] = '1';
    return code;
}

Chart::Chart(std::map<std::int32_t, std::string> codes) : codes_(std::move(codes)) {
    altitudes_.fill(kNoAltitude);
    for (const auto& [altitude, code] : codes_) {
        const auto bits = CodeBitsFromString(code);
        if (!bits)
            throw Error(ErrorKind::ChartMalformed, "the chart row at " + std::to_string(altitude) +
                                                       " ft has the code '" + code +
                                                       "', not eleven 0/1 digits");
        bits_.emplace(altitude, *bits);
        // Ascending order, so the highest row of a repeated code wins.
        altitudes_[*bits] = altitude;
    }
}

std::int32_t Chart::lowest() const {
    return codes_.empty() ? 0 : codes_.begin()->first;
}

std::int32_t Chart::highest() const {
    return codes_.empty() ? 0 : codes_.rbegin()->first;
}

std::optional<CodeBits> Chart::codeAt(std::int32_t altitude) const {
    const auto it = bits_.find(altitude);
    if (it == bits_.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::int32_t> Chart::altitudeOf(CodeBits code) const {
    if (code >= altitudes_.size() || altitudes_[code] == kNoAltitude)
        return std::nullopt;
    return altitudes_[code];
}

Chart LoadChart(const store::AppDirectory& appDir) {
    auto connection = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    store::Recordset rs;
    rs.Open(store::kChartQuery, *connection);
    std::map<std::int32_t, std::string> codes;
    for (; !rs.Eof(); rs.MoveNext()) {
        const std::int32_t altitude = rs.Fields("lngAltitude").toInt32();
        if (altitude <= conversion::kTopOfCode)
            codes[altitude] = rs.Fields("txtGillham").toText();
    }
    if (codes.empty())
        throw Error(ErrorKind::ChartEmpty, "the chart holds no rows up to " +
                                               std::to_string(conversion::kTopOfCode) + " ft");
    return Chart(std::move(codes));
}

} // namespace linecheck
