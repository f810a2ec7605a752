#include "conversionrequest.h"

#include "entrytext.h"

#include <memory>

namespace conversion {

namespace {

// Ends a request with a result the window does not show.
struct QuietEnd {
    ResultCode code;
};

// A chart row is shown only when its code is its altitude's own.
bool showable(const store::Recordset& rs) {
    return rs.Fields("lngAltitude").toInt32() <= kTopOfCode;
}

void writeBits(const store::Recordset& rs, ConversionView& view) {
    for (const BitField& bit : kCodeBits)
        view.setText(bit.box, rs.Fields(bit.field).toText());
}

RequestResult told(ConversionView& view, ResultCode code, std::uint8_t mode, std::string value) {
    RequestResult result{code, mode, std::move(value), {}};
    view.tell(result);
    return result;
}

RequestResult altitudeLookup(store::Recordset& rs, ConversionView& view) {
    const auto entry = ReadAltitudeEntry(view.text(Box::Altitude));
    if (!entry)
        throw QuietEnd{ResultCode::NotANumber};
    if (entry->boxText)
        view.setText(Box::Altitude, *entry->boxText);

    bool found = false;
    if (entry->target <= kTopOfCode) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            if (rs.Fields("lngAltitude").toInt32() == entry->target) {
                view.setText(Box::D1, "0");
                writeBits(rs, view);
                view.setText(Box::Squawk, rs.Fields("txtSquawk").toText());
                found = true;
            }
        }
        rs.Close();
    }
    RequestResult result{ResultCode::Found, kModeAltitudeToCode, view.text(Box::Altitude), {}};
    if (!found) {
        result = told(view, ResultCode::NotFound, kModeAltitudeToCode, view.text(Box::Altitude));
        if (entry->keptAsTyped && !view.text(Box::Altitude).empty())
            view.selectAll(Box::Altitude);
    }
    view.setFocus(Box::Altitude);
    return result;
}

RequestResult squawkLookup(store::Recordset& rs, ConversionView& view) {
    const std::string squawk = view.text(Box::Squawk);
    switch (CheckSquawkEntry(squawk)) {
    case SquawkCheck::NotANumber:
        throw QuietEnd{ResultCode::NotANumber};
    case SquawkCheck::NotOctal:
        return told(view, ResultCode::NotOctal, kModeSquawkToAltitude, squawk);
    case SquawkCheck::TooLong: {
        auto result = told(view, ResultCode::TooLong, kModeSquawkToAltitude, squawk);
        view.selectAll(Box::Squawk);
        return result;
    }
    case SquawkCheck::Ok:
        break;
    }

    bool found = false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields("txtSquawk").isText(squawk) && showable(rs)) {
            view.setText(Box::Altitude, rs.Fields("lngAltitude").toText());
            view.setText(Box::D1, "0");
            writeBits(rs, view);
            found = true;
        }
    }
    rs.Close();
    if (!found)
        return told(view, ResultCode::NotFound, kModeSquawkToAltitude, view.text(Box::Squawk));
    return {ResultCode::Found, kModeSquawkToAltitude, squawk, {}};
}

RequestResult codeLookup(store::Recordset& rs, ConversionView& view) {
    std::string code;
    for (const BitField& bit : kCodeBits)
        code += view.text(bit.box);

    bool found = false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields("txtGillham").isText(code) && showable(rs)) {
            view.setText(Box::Altitude, rs.Fields("lngAltitude").toText());
            view.setText(Box::Squawk, rs.Fields("txtSquawk").toText());
            found = true;
        }
    }
    rs.Close();
    RequestResult result{ResultCode::Found, kModeCodeToAltitude, code, {}};
    if (!found) {
        result = told(view, ResultCode::NotFound, kModeCodeToAltitude, code);
        view.setFocus(Box::D4);
    }
    view.setFocus(Box::D4);
    return result;
}

// Releases the window's recordset however the request ends.
struct RecordsetRelease {
    std::unique_ptr<store::Recordset>& rs;
    ~RecordsetRelease() { rs.reset(); }
};

} // namespace

RequestResult RunConversionRequest(store::ChartWindowState& window, std::uint8_t bytMode,
                                   ConversionView& view) {
    RecordsetRelease release{window.rsChart};
    try {
        if (!window.cnChart || !window.cnChart->IsOpen())
            return {ResultCode::ChartUnreadable, bytMode, {}, "the chart database is not open"};
        window.rsChart = std::make_unique<store::Recordset>();
        window.rsChart->Open(store::kChartQuery, *window.cnChart);
        switch (bytMode) {
        case kModeAltitudeToCode:
            return altitudeLookup(*window.rsChart, view);
        case kModeSquawkToAltitude:
            return squawkLookup(*window.rsChart, view);
        case kModeCodeToAltitude:
            return codeLookup(*window.rsChart, view);
        default:
            return {ResultCode::NoLookup, bytMode, {}, {}};
        }
    } catch (const QuietEnd& end) {
        return {end.code, bytMode, {}, {}};
    } catch (const std::exception& e) {
        return {ResultCode::ChartUnreadable, bytMode, {}, e.what()};
    }
}

} // namespace conversion
