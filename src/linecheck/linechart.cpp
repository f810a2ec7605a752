#include "linecheck/linechart.h"

#include "linecheck/linecheckerror.h"

namespace linecheck {

conversion::Chart LoadChart(const store::AppDirectory& appDir) {
    return ReadChart(*store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly));
}

conversion::Chart ReadChart(store::Connection& connection) {
    conversion::Chart chart;
    try {
        chart = conversion::Chart::Read(connection);
    } catch (const store::Error& e) {
        if (e.kind() != store::ErrorKind::TypeMismatch)
            throw;
        throw Error(ErrorKind::ChartMalformed, e.what());
    }
    if (chart.empty())
        throw Error(ErrorKind::ChartEmpty, "the chart holds no rows up to " +
                                               std::to_string(conversion::kTopOfCode) + " ft");
    return chart;
}

} // namespace linecheck
