#pragma once

// The eleven harness lines from the encoder to the transponder, each drawn
// plain or, when a candidate fault lies on it, marked as a suspect with the
// kinds of fault it may carry: "0" stuck at 0, "1" stuck at 1, "x" swapped.

#include "linecheck/faultmodel.h"
#include "toolkit/linerows.h"

#include <QString>

#include <array>
#include <vector>

class LineDiagram : public toolkit::LineRows {
    Q_OBJECT

public:
    explicit LineDiagram(QWidget* parent = nullptr);

    void setCandidates(const std::vector<linecheck::Fault>& candidates);
    // In harness order.
    std::vector<conversion::Pulse> suspectLines() const;
    // "" for a line no candidate lies on, else its marks, e.g. "0 1 x".
    QString marks(conversion::Pulse line) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintFrame(QPainter& painter) override;
    void paintLine(QPainter& painter, conversion::Pulse line, const QRect& row) override;

private:
    struct LineSuspicion {
        bool stuckAt0 = false;
        bool stuckAt1 = false;
        bool swapped = false;
    };
    // The encoder's box at the left, the transponder's at the right.
    QRect encoderBox() const;
    QRect transponderBox() const;

    // By pulse, in code order.
    std::array<LineSuspicion, conversion::kPulseCount> suspicion_{};
};
