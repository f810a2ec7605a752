#pragma once

// The eleven Gillham lines of one code, each drawn high (pulse on) or low,
// in the harness order A1 A2 A4 B1 B2 B4 C1 C2 C4 D2 D4.

#include "toolkit/linerows.h"

#include <optional>

class PulseDiagram : public toolkit::LineRows {
    Q_OBJECT

public:
    explicit PulseDiagram(QWidget* parent = nullptr);

    // A code, or nothing to draw every line unknown.
    void setCode(const std::optional<conversion::GillhamCode>& code);
    const std::optional<conversion::GillhamCode>& code() const { return code_; }
    // "1", "0", or "" when unknown.
    QString state(conversion::Pulse line) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintLine(QPainter& painter, conversion::Pulse line, const QRect& row) override;

private:
    std::optional<conversion::GillhamCode> code_;
};
