#include "windowconversionview.h"

#include "messagebox.h"
#include "resultmessages.h"
#include "textbox.h"

std::string WindowConversionView::text(conversion::Box b) const {
    return box(b)->text().toStdString();
}

void WindowConversionView::setText(conversion::Box b, const std::string& text) {
    box(b)->setText(QString::fromStdString(text));
}

void WindowConversionView::setFocus(conversion::Box b) {
    box(b)->takeFocus();
}

void WindowConversionView::selectAll(conversion::Box b) {
    toolkit::TextBox* target = box(b);
    target->takeFocus();
    target->setSelStart(0);
    target->setSelLength(static_cast<int>(target->text().size()));
}

void WindowConversionView::tell(const conversion::RequestResult& result) {
    if (const auto message = conversion::WindowMessageFor(result))
        toolkit::ShowMessageBox(QString::fromStdString(message->prompt), message->flags,
                                QString::fromStdString(message->title));
}

toolkit::TextBox* WindowConversionView::box(conversion::Box b) const {
    return boxes_.at(static_cast<std::size_t>(b));
}
