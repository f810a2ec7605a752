#pragma once

// The tab order of a window's controls, kept the way the form designer keeps
// it: every control, labels included, holds one position, the positions run
// gapless from 0, and giving a control a position moves it there while the
// controls in between shift by one. The model is plain data so the rule can
// be checked without widgets; ApplyTabOrder hands it to Qt's focus chain.

#include <string>
#include <vector>

class QWidget;

namespace toolkit {

class TabOrderModel {
public:
    // The controls in their first order, position 0 first. Names are unique.
    explicit TabOrderModel(std::vector<std::string> controls);

    // Moves `control` to `position`; a position past the end means the last
    // one, a negative one the first. Raises std::invalid_argument for a name
    // the model does not hold.
    void SetPosition(const std::string& control, int position);
    // Raises std::invalid_argument for a name the model does not hold.
    int Position(const std::string& control) const;

    const std::vector<std::string>& Controls() const { return controls_; }

private:
    std::vector<std::string> controls_;
};

// Chains the children of `form` that can take the focus (found by object
// name) in the model's order, so Tab walks them in that order and wraps
// from the last to the first. Controls that never take the focus (labels)
// keep their position in the model but have no place in the chain.
void ApplyTabOrder(QWidget* form, const TabOrderModel& order);

} // namespace toolkit
