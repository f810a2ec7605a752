#pragma once

// The report viewer: one page of a report at a time, with page navigation,
// zoom, printing through the platform's print dialog and export to PDF. It
// shows nothing until it is given a report source and told to view it.

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace report {
class Report;
}

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;
class ReportPageView;

class ReportViewer : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinZoom = 25;
    static constexpr int kMaxZoom = 400;

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void setReportSource(std::shared_ptr<const report::Report> source);
    const std::shared_ptr<const report::Report>& reportSource() const { return source_; }
    // Lays out the source and shows its first page.
    void viewReport();

    void zoom(int percent);
    int zoomPercent() const { return zoom_; }
    // The largest whole percent at which the page's width fits the viewer;
    // the zoom box then says "Page width".
    void zoomToPageWidth();
    bool showsPageWidth() const { return pageWidth_; }

    int pageCount() const;
    // From 1; 0 while nothing is shown.
    int currentPage() const { return page_; }
    void showPage(int page);

    // Writes the whole report to a PDF file; the reason when it could not.
    // When the file is in place but the directory sync after it failed, that
    // failure goes into `lateFailure`.
    std::optional<QString> writePdf(const QString& path, QString* lateFailure = nullptr) const;

public slots:
    void showFirstPage();
    void showPreviousPage();
    void showNextPage();
    void showLastPage();
    void printReport();
    void exportPdf();

private:
    void updateControls();

    std::shared_ptr<const report::Report> source_;
    bool viewing_ = false;
    int page_ = 0;
    int zoom_ = 100;
    bool pageWidth_ = false;

    QAction* firstAction_ = nullptr;
    QAction* previousAction_ = nullptr;
    QAction* nextAction_ = nullptr;
    QAction* lastAction_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* exportAction_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    ReportPageView* pageView_ = nullptr;
};
