#include "conversion/conversionrequest.h"

#include "conversion/entrytext.h"
#include "store/chartstore.h"

namespace conversion {

namespace {

RequestResult altitudeLookup(const Chart& chart, std::string_view text) {
    RequestResult result{ResultCode::NotANumber, kModeAltitudeToCode, {}, {}, {}, {}, false};
    const auto entry = ReadAltitudeEntry(text);
    if (!entry)
        return result;
    result.altitudeBox = entry->boxText;
    result.value = entry->boxText ? *entry->boxText : std::string(text);
    const Chart::Row* row = chart.atAltitude(entry->target);
    if (!row) {
        result.code = ResultCode::NotFound;
        result.selectEntry = entry->keptAsTyped && !result.value.empty();
        return result;
    }
    result.code = ResultCode::Found;
    result.row = *row;
    return result;
}

RequestResult squawkLookup(const Chart& chart, std::string_view squawk) {
    RequestResult result{
        ResultCode::Found, kModeSquawkToAltitude, std::string(squawk), {}, {}, {}, false};
    switch (CheckSquawkEntry(squawk)) {
    case SquawkCheck::NotANumber:
        result.code = ResultCode::NotANumber;
        result.value.clear();
        return result;
    case SquawkCheck::NotOctal:
        result.code = ResultCode::NotOctal;
        return result;
    case SquawkCheck::TooLong:
        result.code = ResultCode::TooLong;
        return result;
    case SquawkCheck::Ok:
        break;
    }
    const Chart::Row* row = chart.withSquawk(squawk);
    if (!row) {
        result.code = ResultCode::NotFound;
        return result;
    }
    result.row = *row;
    return result;
}

RequestResult codeLookup(const Chart& chart, std::string_view bits) {
    RequestResult result{
        ResultCode::NotFound, kModeCodeToAltitude, std::string(bits), {}, {}, {}, false};
    // Bit boxes hold only 0 or 1; any other text matches no row.
    const auto code = GillhamCode::Parse(bits);
    const Chart::Row* row = code ? chart.withCode(*code) : nullptr;
    if (row) {
        result.code = ResultCode::Found;
        result.row = *row;
    }
    return result;
}

} // namespace

RequestResult Convert(const Chart& chart, std::uint8_t mode, std::string_view entry) {
    switch (mode) {
    case kModeAltitudeToCode:
        return altitudeLookup(chart, entry);
    case kModeSquawkToAltitude:
        return squawkLookup(chart, entry);
    case kModeCodeToAltitude:
        return codeLookup(chart, entry);
    default:
        return {ResultCode::NoLookup, mode, {}, {}, {}, {}, false};
    }
}

RequestResult RunConversionRequest(store::Connection* cnChart, std::uint8_t mode,
                                   std::string_view entry) {
    try {
        if (!cnChart || !cnChart->IsOpen())
            return {ResultCode::ChartUnreadable,
                    mode,
                    {},
                    "the chart database is not open",
                    {},
                    {},
                    false};
        // The recordset lives for this request only.
        const Chart chart = Chart::Read(*cnChart);
        return Convert(chart, mode, entry);
    } catch (const std::exception& e) {
        return {ResultCode::ChartUnreadable, mode, {}, e.what(), {}, {}, false};
    }
}

} // namespace conversion
