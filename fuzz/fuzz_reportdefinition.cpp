// The report definition parser: any bytes either give a definition whose
// every name is a chart field, or raise report::Error. Nothing else may
// escape it.

#include "report/reportdefinition.h"
#include "report/reporterror.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "report definition: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const report::ReportDefinition definition = report::ParseReportDefinition(json);
        if (definition.columns.empty() || definition.columns.size() > 32)
            broken("a definition with no or too many columns was accepted");
        for (const report::Column& column : definition.columns) {
            if (!report::FindChartField(column.field.toStdString()))
                broken("a column names no chart field");
            if (!(column.width >= 1 && column.width <= 1000))
                broken("a column width out of range was accepted");
        }
        if (!report::FindChartField(definition.sortField.toStdString()))
            broken("the sort field is no chart field");
        if (!(definition.marginMm >= 5 && definition.marginMm <= 40) ||
            !(definition.fontPointSize >= 6 && definition.fontPointSize <= 16))
            broken("a page measure out of range was accepted");
        (void)report::ExpandBandText(definition.pageFooter.right, definition.title, 1, 2);
    } catch (const report::Error&) {
    }
    return 0;
}
