#pragma once

// A read-only page of the help on one digital form of the altitude (Mode S,
// ARINC 429), shown from that form's window: a fixed-size dialog the size of
// the Gillham page, holding one HTML document of the resources.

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
