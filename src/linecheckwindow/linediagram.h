#pragma once

// The eleven harness lines from the encoder to the transponder, each drawn
// plain or, when a candidate fault lies on it, marked as a suspect with the
// kinds of fault it may carry: "0" stuck at 0, "1" stuck at 1, "x" swapped.

#include "faultmodel.h"

#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class LineDiagram : public QWidget {
    Q_OBJECT

public:
    explicit LineDiagram(QWidget* parent = nullptr);

    void setCandidates(const std::vector<linecheck::Fault>& candidates);
    // Indexes into linecheck::kLineNames, in that order.
    std::vector<int> suspectLines() const;
    // "" for a line no candidate lies on, else its marks, e.g. "0 1 x".
    QString marks(int line) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct LineSuspicion {
        bool stuckAt0 = false;
        bool stuckAt1 = false;
        bool swapped = false;
    };
    std::array<LineSuspicion, linecheck::kLineCount> suspicion_{};
};
