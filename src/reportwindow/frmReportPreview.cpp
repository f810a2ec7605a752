#include "reportwindow/frmReportPreview.h"

#include "common/appdirectory.h"
#include "report/modWinDir.h"
#include "report/report.h"
#include "reportwindow/reportviewer.h"
#include "toolkit/appinfo.h"
#include "toolkit/formcontrols.h"
#include "toolkit/windowgeometry.h"
#include "toolkit/windowkeys.h"

#include <QResizeEvent>
#include <QScopeGuard>

frmReportPreview::frmReportPreview(std::filesystem::path appDir, QWidget* parent)
    : QWidget(parent, Qt::Window), appDir_(std::move(appDir)) {
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(QStringLiteral("Mode C Encoder Data"));
    setWindowIcon(toolkit::ApplicationIcon());
    resize(toolkit::TwipsToPixels(9180, logicalDpiX()),
           toolkit::TwipsToPixels(7080, logicalDpiY()));

    CRViewer1 = new ReportViewer(this);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    toolkit::SetPlace(CRViewer1, {0, 0, 9165, 7005});

    Form_Load();
    toolkit::CloseOnKeys(this, toolkit::WindowKind::Tool);
    toolkit::CentreWhenFirstShown(this);
}

frmReportPreview::~frmReportPreview() = default;

void frmReportPreview::Form_Load() {
    // The pointer is back to normal however the load ends.
    const auto resetPointer =
        qScopeGuard([] { toolkit::SetMousePointer(toolkit::MousePointer::Default); });
    try {
        const std::filesystem::path path = common::FileInApplicationDirectory(
            appDir_, common::ProgramDirectoryPath(), report::kReportFileName);
        toolkit::SetMousePointer(toolkit::MousePointer::Hourglass);
        appReport = std::make_unique<report::Engine>();
        rptChart = appReport->OpenReport(path, appDir_);
        CRViewer1->setReportSource(rptChart);
        CRViewer1->viewReport();
    } catch (const std::exception& e) {
        loadFailure_ = QString::fromUtf8(e.what());
    } catch (...) {
        loadFailure_ = QStringLiteral("unknown failure");
    }
}

void frmReportPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

// The window keeps the state the user gave it (normal, minimized or
// maximized); only the viewer follows the client area, and shows the whole
// width of the page in it.
void frmReportPreview::Form_Resize() {
    CRViewer1->setGeometry(0, 0, width(), height());
    CRViewer1->zoomToPageWidth();
}
