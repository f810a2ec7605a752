#pragma once

// One Mode S field as a row of labelled bit cells (C1 A1 C2 ... D4), MSB
// first, and its hex. Each cell is a checkable button: a click or Space
// toggles it and the row reports its new value. A row may also hold any
// other bits, named by the caller (up to 32).

#include "modes/modesfield.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;

namespace toolkit {

class BitCells : public QWidget {
    Q_OBJECT

public:
    // `caption` names the row for assistive tools ("AC13, Q=1").
    BitCells(const QString& caption, modes::FieldKind kind, QWidget* parent = nullptr);
    // A row of `labels.size()` cells named `labels`, MSB first, whose value
    // is set and reported as a whole word.
    BitCells(const QString& caption, const QStringList& labels, QWidget* parent = nullptr);

    void setField(modes::FieldKind kind, std::uint16_t value);
    // No field to show: cells cleared and disabled.
    void clearField();
    std::uint16_t value() const { return value_; }
    modes::FieldKind kind() const { return kind_; }
    QPushButton* cell(int index) const { return cells_[static_cast<std::size_t>(index)]; }
    int cellCount() const {
        return labels_.isEmpty() ? modes::FieldWidth(kind_) : static_cast<int>(labels_.size());
    }
    void setWord(std::uint32_t value);
    std::uint32_t word() const { return word_; }
    QLabel* hexLabel() const { return lblHex_; }

signals:
    void fieldToggled(std::uint16_t value);
    void wordToggled(std::uint32_t value);

private:
    BitCells(const QString& caption, modes::FieldKind kind, const QStringList& labels,
             QWidget* parent);
    void showValue();
    void relabel();
    void cell_Toggled(int index, bool on);

    QString caption_;
    modes::FieldKind kind_;
    std::uint16_t value_ = 0;
    std::vector<QLabel*> names_;
    std::vector<QPushButton*> cells_;
    QLabel* lblHex_ = nullptr;
    QStringList labels_; // the caller's names; empty for a Mode S field
    std::uint32_t word_ = 0;
};

} // namespace toolkit
