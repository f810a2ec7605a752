#pragma once

// The chart report preview. Its load opens the report file beside the program
// with the report engine and hands the report to the viewer; every resize
// stretches the viewer over the window and sets it back to 100 percent. A
// failing load is quiet: the window opens with an empty viewer.

#include <QString>
#include <QWidget>

#include <filesystem>
#include <memory>

#include "toolkit/appinfo.h"

namespace report {
class Engine;
class Report;
} // namespace report

class ReportViewer;

class frmReportPreview : public QWidget {
    Q_OBJECT

public:
    explicit frmReportPreview(std::filesystem::path appDir = toolkit::ApplicationDirectoryPath(),
                              QWidget* parent = nullptr);
    ~frmReportPreview() override;

    ReportViewer* viewer() const { return CRViewer1; }
    // Why the last load ended early, for diagnosis; never shown.
    const QString& loadFailure() const { return loadFailure_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();

    std::filesystem::path appDir_;
    ReportViewer* CRViewer1 = nullptr;
    std::unique_ptr<report::Engine> appReport;
    std::shared_ptr<const report::Report> rptChart;
    QString loadFailure_;
};
