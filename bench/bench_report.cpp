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
BRANNEX_BENCHMARK(PaintReportPageAt100Percent, FloorPaintTextPage, 6.0);

static void ExportChartReportPdf(benchmark::State& state) {
    const ReportDir files;
    const std::string pdf = (files.dir.path() + "/chart.pdf").toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(report::ExportPdf(files.reportPath().toStdString(), pdf));
}
BRANNEX_BENCHMARK(ExportChartReportPdf, FloorPdfTextPages, 6.0);
