#include "serial/serialchart.h"

#include "conversion/conversionrequest.h"
#include "serial/serialerror.h"

#include <string>

namespace serial {

ChartLookup::ChartLookup(const store::AppDirectory& appDir) {
    const auto connection = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    try {
        chart_ = conversion::Chart::Read(*connection);
    } catch (const store::Error& e) {
        throw Error(std::string("the chart lookup failed: ") + e.what());
    }
}

std::optional<ChartCode> ChartLookup::lookup(std::int32_t altitude) const {
    // The window's own reading of an altitude entry, rounding included.
    const auto result =
        conversion::Convert(chart_, conversion::kModeAltitudeToCode, std::to_string(altitude));
    if (result.code != conversion::ResultCode::Found)
        return std::nullopt;
    return ChartCode{result.row->altitude, result.row->code};
}

} // namespace serial
