#pragma once

// The eleven Gillham lines of one code, each drawn high (pulse on) or low,
// in the harness order A1 A2 A4 B1 B2 B4 C1 C2 C4 D2 D4.

#include <QWidget>

#include <optional>
#include <string>

class PulseDiagram : public QWidget {
    Q_OBJECT

public:
    explicit PulseDiagram(QWidget* parent = nullptr);

    // A code string (D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4), or nothing to draw
    // every line unknown.
    void setCode(const std::optional<std::string>& code);
    const std::optional<std::string>& code() const { return code_; }
    // "1", "0", or "" when unknown, for line `line` of linecheck::kLineNames.
    QString state(int line) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::string> code_;
};
