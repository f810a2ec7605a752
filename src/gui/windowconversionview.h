#pragma once

// The conversion request's view of the conversion window: each of its boxes
// is a toolkit text box, so a text written by the request raises that box's
// change handler, and its messages are the toolkit's modal message box.

#include "conversionrequest.h"

#include <array>

namespace toolkit {
class TextBox;
}

class WindowConversionView : public conversion::ConversionView {
public:
    // One box per conversion::Box, in the enum's order.
    using Boxes = std::array<toolkit::TextBox*, 14>;

    explicit WindowConversionView(const Boxes& boxes) : boxes_(boxes) {}

    std::string text(conversion::Box box) const override;
    void setText(conversion::Box box, const std::string& text) override;
    void setFocus(conversion::Box box) override;
    void selectAll(conversion::Box box) override;
    void tell(const conversion::RequestResult& result) override;

private:
    toolkit::TextBox* box(conversion::Box box) const;

    Boxes boxes_;
};
