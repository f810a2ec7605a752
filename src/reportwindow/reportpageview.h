#pragma once

// One report page drawn at a zoom, as the viewer's scrolled content.

#include <QWidget>

#include <memory>

namespace report {
class Report;
}

class ReportPageView : public QWidget {
    Q_OBJECT

public:
    // The grey border around the page, in pixels, each side.
    static constexpr int kBorder = 8;

    explicit ReportPageView(QWidget* parent = nullptr);

    // An empty report shows nothing; the size follows the page and the zoom.
    void setPage(std::shared_ptr<const report::Report> report, int pageIndex, int zoomPercent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double scale() const;

    std::shared_ptr<const report::Report> report_;
    int pageIndex_ = 0;
    int zoom_ = 100;
};
