#include "cli/answers.h"

#include "common/textutil.h"
#include "store/chartstore.h"

#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <iostream>

namespace cli {

namespace {
bool jsonErrors = false;
} // namespace

void SetJsonErrors(bool json) {
    jsonErrors = json;
}

void PrintErrorLine(const std::string& message) {
    std::cerr << "gillham: " << common::EscapeForMessage(message) << '\n';
}

void PrintError(const std::string& message, QJsonObject object) {
    PrintErrorLine(message);
    if (!jsonErrors)
        return;
    object["error"] = QString::fromStdString(message);
    PrintJson(object);
    std::cout << std::flush;
}

void PrintError(const std::string& message) {
    PrintError(message, {});
}

void PrintJson(const QJsonObject& object) {
    std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << '\n';
}

namespace {

// Qt's notices about the session's runtime directory (XDG_RUNTIME_DIR not set
// under su, cron or ssh without a session; one not owned by this user or open
// to others under su keeping the session's variables) are left out: nothing
// the tool keeps lies there, so the lines would only fill a cron mail.
bool aboutTheRuntimeDirectory(const QString& message) {
    return message.startsWith(QLatin1String("QStandardPaths: ")) &&
           (message.contains(QLatin1String("XDG_RUNTIME_DIR")) ||
            message.contains(QLatin1String("runtime directory")));
}

void printQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (aboutTheRuntimeDirectory(message))
        return;
    for (const QString& line : message.split('\n', Qt::SkipEmptyParts))
        PrintErrorLine(line.toStdString());
}

} // namespace

void TellQtMessagesAsTheTools() {
    store::SetNoticeHandler(PrintErrorLine);
    qInstallMessageHandler(printQtMessage);
}

} // namespace cli
