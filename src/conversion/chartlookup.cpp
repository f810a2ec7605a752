#include "conversion/chartlookup.h"

#include "conversion/conversionrequest.h"
#include "store/storeerror.h"

#include <string>

namespace conversion {

ChartLookup::ChartLookup(const store::AppDirectory& appDir) {
    const auto connection = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    try {
        chart_ = Chart::Read(*connection);
    } catch (const store::Error& e) {
        throw store::Error(e.kind(), std::string("the chart lookup failed: ") + e.what(),
                           e.engineCode());
    }
}

std::optional<ChartCode> ChartLookup::lookup(std::int32_t altitude) const {
    // The window's own reading of an altitude entry, rounding included.
    const auto result = Convert(chart_, kModeAltitudeToCode, std::to_string(altitude));
    if (result.code != ResultCode::Found)
        return std::nullopt;
    return ChartCode{result.row->altitude, result.row->code};
}

} // namespace conversion
