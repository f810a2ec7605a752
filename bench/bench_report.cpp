// The chart report: opening it (definition, the whole chart, pagination), one
// page drawn for the viewer, and the whole report written as a PDF file.

#include "benchtargets.h"
#include "chartfixture.h"
#include "report/report.h"
#include "report/reportpainter.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A chart beside a copy of the installed report.
struct ReportDir {
    ReportDir() {
        fixture::makeChart(dir);
        QFile::copy(QCoreApplication::applicationDirPath() + "/rptGreyCode.rpt", reportPath());
    }
    QString reportPath() const { return dir.path() + "/rptGreyCode.rpt"; }
    QTemporaryDir dir;
};

} // namespace

static void OpenChartReport(benchmark::State& state) {
    const ReportDir files;
    const report::Engine engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.OpenReport(files.reportPath().toStdString())->pageCount());
}
BRANNEX_BENCHMARK(OpenChartReport, FloorOpenKeyScan, 1.5);

static void PaintReportPageAt100Percent(benchmark::State& state) {
    const ReportDir files;
    const auto opened = report::Engine().OpenReport(files.reportPath().toStdString());
    QImage image(794, 1123, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780); // 96 dpi, as the viewer's screen
    image.setDotsPerMeterY(3780);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.scale(96.0 / 72.0, 96.0 / 72.0);
        report::PaintPage(painter, *opened, 1);
    }
}
// Floor: a page's worth of text lines (60) drawn at 96 dpi
// (FloorPaintTextPage). Measured 3.08 and 3.19 (3.12 and 3.23 ms against
// 1.01 ms, medians of 7, two runs on a shared machine of load about 11 on 15
// cores).
BRANNEX_BENCHMARK(PaintReportPageAt100Percent, FloorPaintTextPage, 3.5);

static void ExportChartReportPdf(benchmark::State& state) {
    const ReportDir files;
    const std::string pdf = (files.dir.path() + "/chart.pdf").toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(report::ExportPdf(files.reportPath().toStdString(), pdf));
}
// Floor: the chart's 1281 rows as plain text lines in a PDF file, 60 to a
// page (FloorPdfTextPages). Measured 4.14 twice (159.7 and 162.5 ms against
// 38.6 and 39.3 ms, medians of 7, on a shared machine of load about 11 on 15
// cores).
BRANNEX_BENCHMARK(ExportChartReportPdf, FloorPdfTextPages, 4.5);
