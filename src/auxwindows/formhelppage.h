#pragma once

// A read-only page of the help shown from a tool window (the Mode S and
// ARINC 429 forms, the altimeter system tests): a fixed-size dialog the size
// of the Gillham page, holding one HTML document of the resources or one
// written in code (showHtml).

#include <QWidget>

class QTextBrowser;

class FormHelpPage : public QWidget {
    Q_OBJECT

protected:
    FormHelpPage(const QString& objectName, const QString& title, const QString& accessibleName,
                 const QString& document, QWidget* parent);
    // Shows `html` in place of the document (one written in code).
    void showHtml(const QString& html);

private:
    QTextBrowser* txtPage = nullptr;
};
