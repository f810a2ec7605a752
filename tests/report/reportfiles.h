#pragma once

// The chart report as installed beside the test programs, and variants of it.

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace reportfiles {

inline QString installedReportPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/rptGreyCode.rpt");
}

// The installed report file's text.
inline QByteArray installedText() {
    QFile file(installedReportPath());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the chart report is not beside the test program");
    return file.readAll();
}

inline QJsonObject installedReport() {
    return QJsonDocument::fromJson(installedText()).object();
}

// `value` set at a path of keys and list indexes ("columns/0/field") in `json`.
inline QJsonValue with(const QJsonValue& json, QStringList path, const QJsonValue& value) {
    if (path.isEmpty())
        return value;
    const QString key = path.takeFirst();
    if (json.isArray()) {
        QJsonArray array = json.toArray();
        const int index = key.toInt();
        array.replace(index, with(array.at(index), path, value));
        return array;
    }
    QJsonObject object = json.toObject();
    object.insert(key, with(object.value(key), path, value));
    return object;
}

// The installed report with one value changed, as file text.
inline QByteArray changed(const QString& path, const QJsonValue& value) {
    return QJsonDocument(with(installedReport(), path.split(QLatin1Char('/')), value).toObject())
        .toJson();
}

inline QByteArray without(const QString& key) {
    QJsonObject object = installedReport();
    object.remove(key);
    return QJsonDocument(object).toJson();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Runs a tool (poppler's pdfinfo, pdftoppm, pdftotext) and returns what it printed.
inline QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace reportfiles
