// The chart report as a PDF file, read back with poppler's own tools: the page
// count and size, pages that render, and the first and last rows where they
// belong. Export failures are raised, never half done in silence.

#include "chartfixture.h"
#include "report/reporterror.h"
#include "report/reportpainter.h"
#include "reportfiles.h"

#include <QImage>
#include <QtTest>

namespace {

using reportfiles::runTool;

QString pageText(const QString& pdf, int page) {
    return runTool(QStringLiteral("pdftotext"),
                   {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"})
        .simplified();
}

// Share of pixels that are not white.
double inkShare(const QImage& image) {
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 200;
    return double(ink) / (double(image.width()) * image.height());
}

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exportedChartReport();
    void exportFailures_data();
    void exportFailures();

private:
    QTemporaryDir appDir_;
    QString reportPath_;
};

void TestReportPdf::initTestCase() {
    fixture::makeChart(appDir_);
    reportPath_ = appDir_.path() + "/rptGreyCode.rpt";
    QVERIFY(QFile::copy(reportfiles::installedReportPath(), reportPath_));
}

void TestReportPdf::exportedChartReport() {
    QTemporaryDir out;
    const QString pdf = out.path() + "/chart.pdf";
    QCOMPARE(report::ExportPdf(reportPath_.toStdString(), pdf.toStdString()), std::nullopt);

    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+26\\n")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+595 x 842 pts \\(A4\\)\\n")),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Title:\\s+Mode C Encoder Data\\n")),
             qPrintable(info));

    for (int page : {1, 26}) {
        runTool(QStringLiteral("pdftoppm"),
                {"-r", "36", "-f", QString::number(page), "-l", QString::number(page),
                 "-singlefile", "-png", pdf, out.path() + "/page"});
        const QImage image(out.path() + "/page.png");
        QCOMPARE(image.size(), QSize(298, 421)); // A4 at 36 dpi
        // Text and shading, but mostly paper.
        const double ink = inkShare(image);
        QVERIFY2(ink > 0.01 && ink < 0.5, qPrintable(QString::number(ink)));
    }

    const QString first = pageText(pdf, 1);
    QVERIFY(
        first.startsWith("Mode C Encoder Data Gillham code, squawk and altitude Mode C Encoder "
                         "Data Altitude (ft) D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4 Code D2 D4 A1...C4 "
                         "Squawk -1000 0 0 0 0 0 0 0 0 0 1 0 00000000010 0020 -900"));
    QVERIFY(first.endsWith("3800 0 0 0 0 1 1 1 1 0 0 1 00001111001 4740 Brannex Page 1 of 26"));
    const QString last = pageText(pdf, 26);
    QVERIFY2(last.startsWith("Mode C Encoder Data Gillham code, squawk and altitude Altitude (ft)"),
             qPrintable(last));
    QVERIFY2(last.endsWith("126700 1 0 0 0 0 0 0 0 0 0 1 10000000001 0042 Brannex Page 26 of 26"),
             qPrintable(last));
    QVERIFY(!last.contains("126800"));
}

void TestReportPdf::exportFailures_data() {
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<QByteArray>("definition");
    QTest::addColumn<QString>("pdfName");
    QTest::addColumn<QString>("message");
    QTest::newRow("no report file")
        << "absent.rpt" << QByteArray() << "out.pdf"
        << "cannot open the report definition {appDir}/absent.rpt: No such file or directory";
    QTest::newRow("malformed report") << "bad.rpt" << QByteArray("{\"format\": ") << "out.pdf"
                                      << "report definition is not valid JSON: unterminated object "
                                         "at offset 11";
    QTest::newRow("unknown field")
        << "bad.rpt" << reportfiles::changed("columns/0/field", "pwd") << "out.pdf"
        << "unknown field 'pwd' in column 1";
    QTest::newRow("pdf in a missing folder")
        << "rptGreyCode.rpt" << QByteArray() << "missing/out.pdf"
        << "cannot write {pdf}: No such file or directory";
}

void TestReportPdf::exportFailures() {
    QFETCH(QString, reportName);
    QFETCH(QByteArray, definition);
    QFETCH(QString, pdfName);
    QFETCH(QString, message);
    if (!definition.isEmpty())
        reportfiles::writeFile(appDir_.path() + "/" + reportName, definition);
    QTemporaryDir out;
    const QString pdf = out.path() + "/" + pdfName;
    try {
        (void)report::ExportPdf((appDir_.path() + "/" + reportName).toStdString(),
                                pdf.toStdString());
        QFAIL("the export succeeded");
    } catch (const report::Error& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 message.replace("{appDir}", appDir_.path()).replace("{pdf}", pdf));
    }
    QVERIFY(!QFile::exists(pdf));
    // Nothing of a failed export is left beside where it would have gone.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
