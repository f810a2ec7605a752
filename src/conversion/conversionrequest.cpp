#include "conversion/conversionrequest.h"

#include "conversion/entrytext.h"
#include "store/chartstore.h"

namespace conversion {

namespace {

RequestResult altitudeLookup(const Chart& chart, std::string_view text) {
    RequestResult result{.code = ResultCode::NotANumber,
                         .mode = kModeAltitudeToCode,
                         .value = {},
                         .detail = {},
                         .row = {},
                         .altitudeBox = {},
                         .selectEntry = false};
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
    RequestResult result{.code = ResultCode::Found,
                         .mode = kModeSquawkToAltitude,
                         .value = std::string(squawk),
                         .detail = {},
                         .row = {},
                         .altitudeBox = {},
                         .selectEntry = false};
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
    RequestResult result{.code = ResultCode::NotFound,
                         .mode = kModeCodeToAltitude,
                         .value = std::string(bits),
                         .detail = {},
                         .row = {},
                         .altitudeBox = {},
                         .selectEntry = false};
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
        return {.code = ResultCode::NoLookup,
                .mode = mode,
                .value = {},
                .detail = {},
                .row = {},
                .altitudeBox = {},
                .selectEntry = false};
    }
}

const Chart::Row* FindRow(const Chart& chart, std::uint8_t mode, std::string_view entry) {
    switch (mode) {
    case kModeAltitudeToCode: {
        const auto altitude = ReadAltitudeEntry(entry);
        return altitude ? chart.atAltitude(altitude->target) : nullptr;
    }
    case kModeSquawkToAltitude:
        return CheckSquawkEntry(entry) == SquawkCheck::Ok ? chart.withSquawk(entry) : nullptr;
    case kModeCodeToAltitude: {
        const auto code = GillhamCode::Parse(entry);
        return code ? chart.withCode(*code) : nullptr;
    }
    default:
        return nullptr;
    }
}

RequestResult RunConversionRequest(store::Connection* cnChart, std::uint8_t mode,
                                   std::string_view entry) {
    try {
        if (!cnChart || !cnChart->IsOpen())
            return {.code = ResultCode::ChartUnreadable,
                    .mode = mode,
                    .value = {},
                    .detail = "the chart database is not open",
                    .row = {},
                    .altitudeBox = {},
                    .selectEntry = false};
        // The recordset lives for this request only.
        const Chart chart = Chart::Read(*cnChart);
        return Convert(chart, mode, entry);
    } catch (const std::exception& e) {
        return {.code = ResultCode::ChartUnreadable,
                .mode = mode,
                .value = {},
                .detail = e.what(),
                .row = {},
                .altitudeBox = {},
                .selectEntry = false};
    }
}

} // namespace conversion
