#pragma once

// The help dialog: one fixed page on the Mode C reply and the Gillham code,
// stored with the program. It runs no code of its own; only its close box
// closes it.

#include <QWidget>

class QTextBrowser;

class frmAboutDialog : public QWidget {
    Q_OBJECT

public:
    explicit frmAboutDialog(QWidget* parent = nullptr);

private:
    QTextBrowser* OLE1 = nullptr;
};
