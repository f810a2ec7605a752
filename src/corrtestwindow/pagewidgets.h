#pragma once

// The controls the pages of the Correspondence Test window are built from,
// and how a page shows a status line.

#include "common/textutil.h"
#include "toolkit/formcontrols.h"

#include <QColor>
#include <QString>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace corrtestwindow {

inline const QColor& kBad = toolkit::kProblemRed;
inline const QColor kGood(0, 120, 0);

inline QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}
// A text of a record as the window shows it: a character that shows nothing,
// which an older record may hold, is shown escaped (\u202e), as the tool
// and the worksheet show it.
inline QString shownStd(const std::string& text) {
    return QString::fromStdString(common::EscapeForMessage(text));
}

QLabel* BuddyLabel(const QString& caption, QWidget* buddy, QWidget* parent);
QLineEdit* MakeEdit(QWidget* parent, const QString& name);
// Feet from `lowest` to `highest`, stepping by `step`, with " ft" after.
QSpinBox* MakeFeetBox(QWidget* parent, const char* name, int lowest, int highest, int step);
// Dates are typed as the records keep them; the library reads them.
QLineEdit* MakeDateBox(QWidget* parent, const QString& name);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
// Today as YYYY-MM-DD.
QString Today();

// The text in the window's own colour, or in red when `bad`.
inline void SetStatus(QLabel* label, const QString& text, bool bad) {
    toolkit::SetStatusText(label, text, bad);
}

} // namespace corrtestwindow
