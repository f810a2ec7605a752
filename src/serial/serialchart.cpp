#include "serialchart.h"

#include "conversionrequest.h"
#include "entrytext.h"
#include "resultmessages.h"
#include "serialerror.h"
#include "textview.h"

namespace serial {

using conversion::Box;

ChartLookup::ChartLookup(const store::AppDirectory& appDir) {
    window_.cnChart = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
}

std::optional<ChartCode> ChartLookup::lookup(std::int32_t altitude) {
    conversion::TextView view({{Box::Altitude, std::to_string(altitude)}});
    const auto result =
        conversion::RunConversionRequest(window_, conversion::kModeAltitudeToCode, view);
    if (result.code == conversion::ResultCode::ChartUnreadable)
        throw Error("the chart lookup failed: " + conversion::ToolTextFor(result));
    if (result.code != conversion::ResultCode::Found)
        return std::nullopt;
    // The altitude box may keep the entry as typed ("+1200"); the row is its value.
    return ChartCode{conversion::LeadingWholeNumber(view.text(Box::Altitude)), view.code(),
                     view.text(Box::Squawk)};
}

} // namespace serial
