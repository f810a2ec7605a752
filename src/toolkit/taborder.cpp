#include "toolkit/taborder.h"

#include <QWidget>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace toolkit {

namespace {

std::invalid_argument unknownControl(const std::string& control) {
    return std::invalid_argument("no control named '" + control + "' in the tab order");
}

} // namespace

TabOrderModel::TabOrderModel(std::vector<std::string> controls) : controls_(std::move(controls)) {
    if (std::set<std::string>(controls_.begin(), controls_.end()).size() != controls_.size())
        throw std::invalid_argument("a control holds two tab positions");
}

void TabOrderModel::SetPosition(const std::string& control, int position) {
    const auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end())
        throw unknownControl(control);
    controls_.erase(it);
    const auto last = static_cast<int>(controls_.size());
    controls_.insert(controls_.begin() + std::clamp(position, 0, last), control);
}

int TabOrderModel::Position(const std::string& control) const {
    const auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end())
        throw unknownControl(control);
    return static_cast<int>(it - controls_.begin());
}

void ApplyTabOrder(QWidget* form, const TabOrderModel& order) {
    QWidget* previous = nullptr;
    for (const std::string& name : order.Controls()) {
        auto* control = form->findChild<QWidget*>(QString::fromStdString(name));
        if (!control || control->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace toolkit
