#include "conversionrequest.h"

#include "entrytext.h"

#include <memory>

namespace conversion {

namespace {

// Ends a request quietly, carrying the reason for callers that may tell it.
struct QuietFailure {
    std::string reason;
};

// A chart row is shown only when its code is its altitude's own.
bool showable(const store::Recordset& rs) {
    return rs.Fields("lngAltitude").toInt32() <= kTopOfCode;
}

void writeBits(const store::Recordset& rs, ConversionView& view) {
    for (const BitField& bit : kCodeBits)
        view.setText(bit.box, rs.Fields(bit.field).toText());
}

Outcome altitudeLookup(store::Recordset& rs, ConversionView& view) {
    const auto entry = ReadAltitudeEntry(view.text(Box::Altitude));
    if (!entry)
        throw QuietFailure{"not a number of feet"};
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
    if (!found) {
        view.showMessage("There is no Gillham Grey Code representing " + view.text(Box::Altitude) +
                             " feet",
                         kMessageOk, "Error!");
        if (entry->keptAsTyped && !view.text(Box::Altitude).empty())
            view.selectAll(Box::Altitude);
    }
    view.setFocus(Box::Altitude);
    return found ? Outcome::Found : Outcome::NotFound;
}

Outcome squawkLookup(store::Recordset& rs, ConversionView& view) {
    const std::string squawk = view.text(Box::Squawk);
    switch (CheckSquawkEntry(squawk)) {
    case SquawkCheck::NotANumber:
        throw QuietFailure{"squawk must be four octal digits"};
    case SquawkCheck::NotOctal:
        view.showMessage(
            "The squawk codes represent Octal Numbers and cannot exceed the value of 7",
            kMessageOkCancel, "Error Invalid Squawk");
        return Outcome::Refused;
    case SquawkCheck::TooLong:
        view.showMessage("The squawk code can only consist of 4 digits", kMessageOk,
                         "Error value is too great!");
        view.selectAll(Box::Squawk);
        return Outcome::Refused;
    case SquawkCheck::Ok:
        break;
    }

    bool found = false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields("txtSquawk").toText() == squawk && showable(rs)) {
            view.setText(Box::Altitude, rs.Fields("lngAltitude").toText());
            view.setText(Box::D1, "0");
            writeBits(rs, view);
            found = true;
        }
    }
    rs.Close();
    if (!found)
        view.showMessage("The selected squawk code " + view.text(Box::Squawk) +
                             " does not exist in the Gillham Gray Code scale, please try again.",
                         kMessageOk, "Error Not Found");
    return found ? Outcome::Found : Outcome::NotFound;
}

Outcome codeLookup(store::Recordset& rs, ConversionView& view) {
    std::string code;
    for (const BitField& bit : kCodeBits)
        code += view.text(bit.box);

    bool found = false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields("txtGillham").toText() == code && showable(rs)) {
            view.setText(Box::Altitude, rs.Fields("lngAltitude").toText());
            view.setText(Box::Squawk, rs.Fields("txtSquawk").toText());
            found = true;
        }
    }
    rs.Close();
    if (!found) {
        view.showMessage(
            "The Code selection does not correspond to a known Gillham Gray Code Value", kMessageOk,
            "Error!");
        view.setFocus(Box::D4);
    }
    view.setFocus(Box::D4);
    return found ? Outcome::Found : Outcome::NotFound;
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
            return {Outcome::Failed, "the chart database is not open"};
        window.rsChart = std::make_unique<store::Recordset>();
        window.rsChart->SetCursorLocation(store::adUseClient);
        window.rsChart->Open(store::kChartQuery, *window.cnChart, store::adOpenDynamic,
                             store::adLockOptimistic, store::adCmdUnspecified);
        switch (bytMode) {
        case kModeAltitudeToCode:
            return {altitudeLookup(*window.rsChart, view), {}};
        case kModeSquawkToAltitude:
            return {squawkLookup(*window.rsChart, view), {}};
        case kModeCodeToAltitude:
            return {codeLookup(*window.rsChart, view), {}};
        default:
            return {Outcome::NoLookup, {}};
        }
    } catch (const QuietFailure& failure) {
        return {Outcome::Failed, failure.reason};
    } catch (const std::exception& e) {
        return {Outcome::Failed, e.what()};
    }
}

} // namespace conversion
