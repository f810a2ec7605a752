// The chart report preview: the report path rule, a load that shows the
// report, each failing load quiet with an empty viewer and the normal
// pointer, a viewer that fills the window at the page's width after every resize,
// and the viewer's pages, PDF export and printing.

#include "auxwindows/auxwindows.h"
#include "chartfixture.h"
#include "report/modWinDir.h"
#include "report/report.h"
#include "reportfiles.h"
#include "reportwindow/frmReportPreview.h"
#include "reportwindow/reportpageview.h"
#include "reportwindow/reportviewer.h"
#include "toolkit/appinfo.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace {

// An application directory holding a copy of the chart in `chart` (or none)
// and the given report file text (none when empty).
std::unique_ptr<QTemporaryDir> appDirWith(const QTemporaryDir* chart, const QByteArray& report) {
    auto dir = std::make_unique<QTemporaryDir>();
    if (chart)
        for (const char* name : {"MSGRYDAT.vbx", "brannex.conf"}) {
            const QString target = dir->path() + "/" + name;
            QFile::copy(chart->path() + "/" + name, target);
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
    if (report == "directory")
        QDir(dir->path()).mkdir(QStringLiteral("rptGreyCode.rpt"));
    else if (!report.isEmpty())
        reportfiles::writeFile(dir->path() + "/rptGreyCode.rpt", report);
    return dir;
}

// The viewer shows the page's whole width at the largest whole percent that
// fits: A4 is 595 pt, 793.3 pixels at 100 percent and 96 dpi, plus the
// page view's 8-pixel border each side.
void verifyShowsPageWidth(ReportViewer* viewer) {
    QVERIFY(viewer->showsPageWidth());
    QCOMPARE(viewer->findChild<QComboBox*>("zoomBox")->currentText(), QStringLiteral("Page width"));
    auto* area = viewer->findChild<QScrollArea*>("pageArea");
    QTRY_COMPARE(area->horizontalScrollBar()->maximum(), 0);
    const int room = area->viewport()->width();
    const double a4Pixels = 595.0 * 96 / 72;
    const int zoom = viewer->zoomPercent();
    QVERIFY2(viewer->findChild<ReportPageView*>()->width() <= room,
             qPrintable(QString("page %1 px in %2 px")
                            .arg(viewer->findChild<ReportPageView*>()->width())
                            .arg(room)));
    QVERIFY2(a4Pixels * (zoom + 1) / 100 + 16 > room,
             qPrintable(QString("%1 %% is not the largest zoom for %2 px").arg(zoom).arg(room)));
}

int chartRowCount(const QTemporaryDir& dir) {
    auto connection = store::OpenChartConnection(fixture::appDir(dir));
    store::Recordset rs;
    rs.Open(store::kChartQuery, *connection);
    return int(rs.RecordCount());
}

} // namespace

class TestFrmReportPreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void reportFilePath_data();
    void reportFilePath();
    void loadShowsTheReport();
    void quietFailures_data();
    void quietFailures();
    void reportBesideTheProgram();
    void viewerFillsAfterResize_data();
    void viewerFillsAfterResize();
    void windowStateIsKept();
    void pageNavigation();
    void pdfExport();
    void pdfExportRefusesWhatIsNotOurs_data();
    void pdfExportRefusesWhatIsNotOurs();
    void exportHasAKey();
    void printThroughThePrintDialog();
    void oneInstance();

private:
    // One chart for every case: the generator's durable appends take seconds.
    QTemporaryDir chart_;
    std::unique_ptr<QTemporaryDir> goodDir_;
    std::unique_ptr<frmReportPreview> preview_;
};

void TestFrmReportPreview::initTestCase() {
    fixture::makeChart(chart_);
    goodDir_ = appDirWith(&chart_, reportfiles::installedText());
}

void TestFrmReportPreview::cleanup() {
    preview_.reset();
    toolkit::SetMousePointer(toolkit::MousePointer::Default);
}

void TestFrmReportPreview::reportFilePath_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root") << "/"
                          << "/rptGreyCode.rpt";
    QTest::newRow("ordinary directory") << "/opt/tools"
                                        << "/opt/tools/rptGreyCode.rpt";
    QTest::newRow("directory with its separator") << "/opt/tools/"
                                                  << "/opt/tools/rptGreyCode.rpt";
    QTest::newRow("relative directory") << "bin"
                                        << "bin/rptGreyCode.rpt";
}

void TestFrmReportPreview::reportFilePath() {
    QFETCH(QString, directory);
    QFETCH(QString, expected);
    QCOMPARE(
        QString::fromStdU16String(
            report::ReportFilePath(std::filesystem::path(directory.toStdU16String())).u16string()),
        expected);
}

void TestFrmReportPreview::loadShowsTheReport() {
    preview_ = std::make_unique<frmReportPreview>(goodDir_->path().toStdString());
    preview_->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));

    QCOMPARE(preview_->windowTitle(), QStringLiteral("Mode C Encoder Data"));
    QCOMPARE(preview_->size(), QSize(612, 472));
    QCOMPARE(preview_->loadFailure(), QString());
    ReportViewer* viewer = preview_->viewer();
    QVERIFY(viewer->reportSource());
    QCOMPARE(viewer->pageCount(), 26);
    QCOMPARE(viewer->currentPage(), 1);
    verifyShowsPageWidth(viewer);
    QCOMPARE(toolkit::CurrentMousePointer(), toolkit::MousePointer::Default);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(viewer->findChild<QLabel*>("pageLabel")->text(), QStringLiteral("Page 1 of 26"));
    // At 100 percent the page is drawn at its printed size: A4, 595 pt, is
    // 794 pixels wide at 96 dpi, with an 8-pixel border each side.
    viewer->zoom(100);
    QCOMPARE(viewer->findChild<ReportPageView*>()->width(), 794 + 16);
    QVERIFY(!viewer->showsPageWidth());
}

void TestFrmReportPreview::quietFailures_data() {
    QTest::addColumn<bool>("chart");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("failure");

    QTest::newRow("report path is a directory")
        << true << QByteArray("directory")
        << "cannot open the report definition %1/rptGreyCode.rpt: file to open is a directory";
    QTest::newRow("malformed definition")
        << true << QByteArray(R"({"format": "brannex-report", "version": 1,)")
        << "report definition is not valid JSON: unterminated object at offset 42";
    QTest::newRow("binary junk")
        << true << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
        << "report definition is not valid JSON: illegal value at offset 1";
    QTest::newRow("unknown field") << true << reportfiles::changed("columns/5/field", "bytZ1")
                                   << "unknown field 'bytZ1' in column 6";
    QTest::newRow("field naming a statement")
        << true << reportfiles::changed("sort/field", "lngAltitude; DELETE FROM tblGillhamChart")
        << "unknown field 'lngAltitude; DELETE FROM tblGillhamChart' in sort";
    QTest::newRow("another table") << true << reportfiles::changed("dataSource/table", "tblOption")
                                   << "unknown table 'tblOption' in dataSource";
    QTest::newRow("no chart beside the report")
        << false << reportfiles::installedText()
        << "cannot read the chart: the settings file %1/brannex.conf does not exist (run "
           "'gillham init')";
}

void TestFrmReportPreview::reportBesideTheProgram() {
    // A directory with a chart and no report reads the one beside the program.
    const auto dir = appDirWith(&chart_, QByteArray());
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/rptGreyCode.rpt"));
    preview_ = std::make_unique<frmReportPreview>(dir->path().toStdString());
    preview_->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
    QCOMPARE(preview_->loadFailure(), QString());
    QCOMPARE(preview_->viewer()->pageCount(), 26);
}

void TestFrmReportPreview::quietFailures() {
    QFETCH(bool, chart);
    QFETCH(QByteArray, report);
    QFETCH(QString, failure);
    const auto dir = appDirWith(chart ? &chart_ : nullptr, report);

    preview_ = std::make_unique<frmReportPreview>(dir->path().toStdString());
    preview_->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
    QCOMPARE(preview_->loadFailure(), failure.replace(QStringLiteral("%1"), dir->path()));
    QCOMPARE(preview_->windowTitle(), QStringLiteral("Mode C Encoder Data"));
    QVERIFY(!QApplication::activeModalWidget()); // no message
    QVERIFY(!preview_->viewer()->reportSource());
    QCOMPARE(preview_->viewer()->pageCount(), 0);
    QCOMPARE(preview_->viewer()->findChild<QLabel*>("pageLabel")->text(), QString());
    QCOMPARE(toolkit::CurrentMousePointer(), toolkit::MousePointer::Default);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(preview_->viewer()->geometry(), preview_->rect());
    if (chart)
        QCOMPARE(chartRowCount(*dir), 1281);
}

void TestFrmReportPreview::viewerFillsAfterResize_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("larger") << QSize(1000, 800);
    QTest::newRow("smaller") << QSize(320, 200);
    QTest::newRow("wide and low") << QSize(900, 150);
    QTest::newRow("one pixel wider") << QSize(613, 472);
}

void TestFrmReportPreview::viewerFillsAfterResize() {
    QFETCH(QSize, size);
    preview_ = std::make_unique<frmReportPreview>(goodDir_->path().toStdString());
    preview_->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
    ReportViewer* viewer = preview_->viewer();
    QCOMPARE(viewer->geometry(), preview_->rect());

    auto* zoomBox = viewer->findChild<QComboBox*>("zoomBox");
    zoomBox->setCurrentIndex(zoomBox->findData(200));
    emit zoomBox->activated(zoomBox->currentIndex()); // as the user picks it
    QCOMPARE(viewer->zoomPercent(), 200);
    QCOMPARE(viewer->findChild<ReportPageView*>()->width(), 1587 + 16);

    preview_->resize(size);
    QTRY_COMPARE(preview_->size(), size);
    QCOMPARE(viewer->geometry(), QRect(QPoint(0, 0), size));
    verifyShowsPageWidth(viewer);
}

void TestFrmReportPreview::windowStateIsKept() {
    preview_ = std::make_unique<frmReportPreview>(goodDir_->path().toStdString());
    preview_->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
    preview_->viewer()->zoom(50);
    preview_->showMaximized();
    QTRY_VERIFY(preview_->isMaximized());
    QTRY_VERIFY(preview_->width() > 612);
    // The resize has run the window's own handling, and whatever it posted
    // has run too: the window is still maximized.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(preview_->isMaximized());
    QCOMPARE(preview_->viewer()->geometry(), preview_->rect());
    verifyShowsPageWidth(preview_->viewer());

    preview_->showMinimized();
    QTRY_VERIFY(preview_->isMinimized());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(preview_->isMinimized());
}

void TestFrmReportPreview::pageNavigation() {
    preview_ = std::make_unique<frmReportPreview>(goodDir_->path().toStdString());
    preview_->show();
    QVERIFY(QTest::qWaitForWindowActive(preview_.get()));
    ReportViewer* viewer = preview_->viewer();
    auto* label = viewer->findChild<QLabel*>("pageLabel");

    viewer->showPreviousPage();
    QCOMPARE(viewer->currentPage(), 1);
    viewer->showNextPage();
    QCOMPARE(viewer->currentPage(), 2);
    viewer->showLastPage();
    QCOMPARE(viewer->currentPage(), 26);
    QCOMPARE(label->text(), QStringLiteral("Page 26 of 26"));
    viewer->showNextPage();
    QCOMPARE(viewer->currentPage(), 26);
    viewer->showFirstPage();
    QCOMPARE(viewer->currentPage(), 1);

    // The keys work wherever the focus is inside the viewer.
    viewer->findChild<QComboBox*>("zoomBox")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QCOMPARE(viewer->currentPage(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(viewer->currentPage(), 26);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    QCOMPARE(viewer->currentPage(), 25);
}

void TestFrmReportPreview::pdfExport() {
    preview_ = std::make_unique<frmReportPreview>(goodDir_->path().toStdString());
    QTemporaryDir out;
    const QString pdf = out.path() + "/chart.pdf";
    QCOMPARE(preview_->viewer()->writePdf(pdf), std::nullopt);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(5), QByteArray("%PDF-"));

    QCOMPARE(preview_->viewer()->writePdf(out.path() + "/missing/chart.pdf"),
             std::optional<QString>("cannot write " + out.path() +
                                    "/missing/chart.pdf: No such file or directory"));

    ReportViewer empty;
    QCOMPARE(empty.writePdf(pdf), std::optional<QString>("There is no report to export."));
}

void TestFrmReportPreview::pdfExportRefusesWhatIsNotOurs_data() {
    QTest::addColumn<QString>("name");    // in the window's application directory
    QTest::addColumn<QString>("kind");    // fifo, directory or file
    QTest::addColumn<QString>("message"); // %1 the target's path
    QTest::newRow("a FIFO") << "out.pdf"
                            << "fifo"
                            << "%1 is a FIFO, not a regular file; choose another file";
    QTest::newRow("a directory") << "out.pdf"
                                 << "directory"
                                 << "%1 is a directory, not a regular file; choose another file";
    QTest::newRow("the chart") << "MSGRYDAT.vbx"
                               << "file"
                               << "%1 is the chart database; choose another file";
    QTest::newRow("the settings") << "brannex.conf"
                                  << "file"
                                  << "%1 is the settings file; choose another file";
    QTest::newRow("the report definition") << "rptGreyCode.rpt"
                                           << "file"
                                           << "%1 is the report definition; choose another file";
}

void TestFrmReportPreview::pdfExportRefusesWhatIsNotOurs() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // A directory of the test's own: a failed refusal would destroy its chart.
    const auto dir = appDirWith(&chart_, reportfiles::installedText());
    const QString target = dir->path() + "/" + name;
    if (kind == "fifo")
        QCOMPARE(::mkfifo(target.toLocal8Bit().constData(), 0600), 0);
    else if (kind == "directory")
        QVERIFY(QDir(dir->path()).mkdir(name));
    QFile file(target);
    // Opening the FIFO to read it would wait for a writer.
    const QByteArray before =
        kind == "file" && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    preview_ = std::make_unique<frmReportPreview>(dir->path().toStdString());
    QCOMPARE(preview_->viewer()->pageCount(), 26);

    QCOMPARE(preview_->viewer()->writePdf(target), std::optional<QString>(message.arg(target)));
    const std::filesystem::path after(target.toStdString());
    QCOMPARE(std::filesystem::is_directory(after), kind == "directory");
    QCOMPARE(std::filesystem::is_fifo(after), kind == "fifo");
    QCOMPARE(std::filesystem::is_regular_file(after), kind == "file");
    if (kind == "file") {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
    }
    // Nothing was written aside either.
    QCOMPARE(QDir(dir->path()).entryList({"*.tmp-*"}, QDir::AllEntries | QDir::System),
             QStringList());
}

// Ctrl+E opens the export from anywhere in the viewer.
void TestFrmReportPreview::exportHasAKey() {
    preview_ = std::make_unique<frmReportPreview>(goodDir_->path().toStdString());
    preview_->show();
    QVERIFY(QTest::qWaitForWindowActive(preview_.get()));
    preview_->viewer()->findChild<QComboBox*>("zoomBox")->setFocus();
    QString title;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(title, QStringLiteral("Export PDF"));
}

void TestFrmReportPreview::printThroughThePrintDialog() {
    preview_ = std::make_unique<frmReportPreview>(goodDir_->path().toStdString());
    preview_->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));

    // Cancelling the dialog prints nothing.
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            sawDialog = true;
            dialog->reject();
        }
    });
    preview_->viewer()->printReport();
    QVERIFY(sawDialog);

    // Printed to a file through the dialog: every page, each on its own A4 sheet.
    QTemporaryDir out;
    const QString pdf = out.path() + "/printed.pdf";
    bool setFile = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        auto* fileName = dialog ? dialog->findChild<QLineEdit*>("filename") : nullptr;
        if (fileName) {
            fileName->setText(pdf);
            setFile = true;
            dialog->accept();
        } else if (dialog) {
            dialog->reject();
        }
    });
    preview_->viewer()->printReport();
    QVERIFY(setFile);
    const QString info = reportfiles::runTool(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+26\\n")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+595 x 842 pts \\(A4\\)\\n")),
             qPrintable(info));
}

void TestFrmReportPreview::oneInstance() {
    auxwindows::ShowReportPreview();
    auxwindows::ShowReportPreview();
    QList<frmReportPreview*> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<frmReportPreview*>(widget);
            preview && preview->isVisible())
            open << preview;
    QCOMPARE(open.size(), 1);
    QVERIFY(!open.front()->parentWidget());
    QCOMPARE(open.front()->windowModality(), Qt::NonModal);
    open.front()->close();
}

QTEST_MAIN(TestFrmReportPreview)
#include "tst_frmreportpreview.moc"
