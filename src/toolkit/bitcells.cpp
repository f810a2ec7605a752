#include "toolkit/bitcells.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace toolkit {

namespace {
constexpr int kMostCells = 13;
}

BitCells::BitCells(const QString& caption, modes::FieldKind kind, QWidget* parent)
    : BitCells(caption, kind, QStringList(), parent) {}

BitCells::BitCells(const QString& caption, const QStringList& labels, QWidget* parent)
    : BitCells(caption, modes::FieldKind::Ac13, labels, parent) {}

BitCells::BitCells(const QString& caption, modes::FieldKind kind, const QStringList& labels,
                   QWidget* parent)
    : QWidget(parent), caption_(caption), kind_(kind), labels_(labels) {
    const int cells = labels.isEmpty() ? kMostCells : static_cast<int>(labels.size());
    setAccessibleName(caption + QStringLiteral(" bits"));
    // A set bit stands out without relying on the style's pressed look.
    setStyleSheet(QStringLiteral("QPushButton:checked { background: #1f5fb4; color: white; "
                                 "font-weight: bold; border: 1px solid #174a8c; }"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    for (int i = 0; i < cells; ++i) {
        auto* name = new QLabel(this);
        name->setAlignment(Qt::AlignCenter);
        auto* cell = new QPushButton(this);
        cell->setCheckable(true);
        cell->setFixedSize(28, 26);
        cell->setObjectName(QStringLiteral("cell%1").arg(i));
        connect(cell, &QPushButton::toggled, this, [this, i](bool on) { cell_Toggled(i, on); });
        grid->addWidget(name, 0, i);
        grid->addWidget(cell, 1, i);
        names_.push_back(name);
        cells_.push_back(cell);
    }
    lblHex_ = new QLabel(this);
    lblHex_->setObjectName(QStringLiteral("lblHex"));
    lblHex_->setMinimumWidth(60);
    lblHex_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblHex_->setAccessibleName(caption + QStringLiteral(" hex"));
    grid->addWidget(lblHex_, 1, cells);
    relabel();
    showValue();
}

void BitCells::setField(modes::FieldKind kind, std::uint16_t value) {
    const bool relabelled = kind != kind_;
    kind_ = kind;
    value_ = value;
    if (relabelled)
        relabel();
    setEnabled(true);
    showValue();
}

void BitCells::clearField() {
    value_ = 0;
    showValue();
    lblHex_->clear();
    setEnabled(false);
}

void BitCells::setWord(std::uint32_t value) {
    word_ = value;
    setEnabled(true);
    showValue();
}

void BitCells::relabel() {
    const auto& labels = modes::FieldLabels(kind_);
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
        const bool used = i < cellCount();
        const QString name = !labels_.isEmpty() ? labels_[i]
                             : used ? QString::fromLatin1(labels[static_cast<std::size_t>(i)])
                                    : QString();
        names_[static_cast<std::size_t>(i)]->setText(name);
        names_[static_cast<std::size_t>(i)]->setVisible(used);
        cells_[static_cast<std::size_t>(i)]->setVisible(used);
        cells_[static_cast<std::size_t>(i)]->setAccessibleName(caption_ + QStringLiteral(" bit ") +
                                                               name);
    }
}

void BitCells::showValue() {
    const int width = cellCount();
    for (int i = 0; i < width; ++i) {
        QPushButton* cell = cells_[static_cast<std::size_t>(i)];
        const std::uint32_t value = labels_.isEmpty() ? value_ : word_;
        const bool on = (value >> (width - 1 - i)) & 1;
        const QSignalBlocker quiet(cell);
        cell->setChecked(on);
        cell->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
        cell->setAccessibleDescription(on ? QStringLiteral("set") : QStringLiteral("clear"));
    }
    if (labels_.isEmpty())
        lblHex_->setText(QString::fromStdString(modes::FieldHex(value_)));
    else
        lblHex_->setText(
            QStringLiteral("0x") +
            QStringLiteral("%1").arg(word_, (width + 3) / 4, 16, QLatin1Char('0')).toUpper());
}

void BitCells::cell_Toggled(int index, bool on) {
    const int width = cellCount();
    if (!labels_.isEmpty()) {
        const std::uint32_t bit = 1u << (width - 1 - index);
        word_ = on ? word_ | bit : word_ & ~bit;
        showValue();
        emit wordToggled(word_);
        return;
    }
    const auto bit = static_cast<std::uint16_t>(1u << (width - 1 - index));
    value_ = static_cast<std::uint16_t>(on ? value_ | bit : value_ & ~bit);
    showValue();
    emit fieldToggled(value_);
}

} // namespace toolkit
