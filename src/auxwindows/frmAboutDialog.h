#pragma once

// The help dialog: one fixed page on the Mode C reply and the Gillham code,
// stored with the program. Below the page a Close button; Escape and the
// Close keys close it too.

#include <QWidget>

class QPushButton;
class QTextBrowser;

class frmAboutDialog : public QWidget {
    Q_OBJECT

public:
    explicit frmAboutDialog(QWidget* parent = nullptr);

private:
    QTextBrowser* OLE1 = nullptr;
    QPushButton* cmdClose = nullptr;
};
