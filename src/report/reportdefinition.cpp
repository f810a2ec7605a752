#include "report/reportdefinition.h"

#include "report/reporterror.h"
#include "store/chartstore.h"

#include <QFile>

#include "store/filewriting.h"
#include "store/pathtext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <fcntl.h>

#include <cmath>
#include <initializer_list>

namespace report {

namespace {

constexpr qsizetype kMaxTextLength = 200;
constexpr std::size_t kMaxColumns = 32;

[[noreturn]] void fail(const QString& message) {
    throw Error(message.toStdString());
}

// One JSON object of the definition: every key must be known, and each read
// names where it failed.
class ObjectReader {
public:
    ObjectReader(const QJsonValue& value, QString where, std::initializer_list<const char*> keys)
        : where_(std::move(where)) {
        if (!value.isObject())
            fail(QStringLiteral("%1 must be an object").arg(where_));
        object_ = value.toObject();
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            bool known = false;
            for (const char* key : keys)
                known = known || it.key() == QLatin1String(key);
            if (!known)
                fail(QStringLiteral("unknown key '%1' in %2").arg(it.key().left(40), where_));
        }
    }

    QJsonValue required(const char* key) const {
        QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined())
            fail(QStringLiteral("missing key '%1' in %2").arg(QLatin1String(key), where_));
        return value;
    }

    bool has(const char* key) const { return object_.contains(QLatin1String(key)); }

    QString text(const char* key) const {
        const QJsonValue value = required(key);
        if (!value.isString())
            fail(QStringLiteral("'%1' in %2 must be a string").arg(QLatin1String(key), where_));
        QString s = value.toString();
        if (s.size() > kMaxTextLength)
            fail(QStringLiteral("'%1' in %2 is longer than %3 characters")
                     .arg(QLatin1String(key), where_)
                     .arg(kMaxTextLength));
        return s;
    }

    QString optionalText(const char* key) const { return has(key) ? text(key) : QString(); }

    double number(const char* key, double low, double high) const {
        const QJsonValue value = required(key);
        const double d = value.toDouble(std::nan(""));
        if (!value.isDouble() || !std::isfinite(d) || d < low || d > high)
            fail(QStringLiteral("'%1' in %2 must be a number from %3 to %4")
                     .arg(QLatin1String(key), where_)
                     .arg(low)
                     .arg(high));
        return d;
    }

    // One of the words in `choices`; returns its index.
    int choice(const char* key, std::initializer_list<const char*> choices) const {
        const QString word = text(key);
        int index = 0;
        for (const char* c : choices) {
            if (word == QLatin1String(c))
                return index;
            ++index;
        }
        QStringList names;
        for (const char* c : choices)
            names << QLatin1String(c);
        fail(QStringLiteral("'%1' in %2 must be one of %3")
                 .arg(QLatin1String(key), where_, names.join(QStringLiteral(", "))));
    }

    const QString& where() const { return where_; }

private:
    QString where_;
    QJsonObject object_;
};

QString checkedField(const ObjectReader& reader, const char* key) {
    QString name = reader.text(key);
    if (!FindChartField(name.toStdString()))
        fail(QStringLiteral("unknown field '%1' in %2").arg(name.left(40), reader.where()));
    return name;
}

void checkPlaceholders(const QString& text, const QString& where) {
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), from);
        const qsizetype stray = text.indexOf(QLatin1Char('}'), from);
        if (open < 0) {
            if (stray >= 0)
                fail(QStringLiteral("unmatched '}' in %1").arg(where));
            return;
        }
        if (stray >= 0 && stray < open)
            fail(QStringLiteral("unmatched '}' in %1").arg(where));
        const qsizetype close = text.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            fail(QStringLiteral("unmatched '{' in %1").arg(where));
        const QString name = text.mid(open + 1, close - open - 1);
        if (name != u"title" && name != u"page" && name != u"pages")
            fail(QStringLiteral("unknown placeholder '{%1}' in %2").arg(name.left(40), where));
        from = close + 1;
    }
}

Band readBand(const QJsonValue& value, const QString& where) {
    const ObjectReader reader(value, where, {"left", "center", "right"});
    Band band{reader.optionalText("left"), reader.optionalText("center"),
              reader.optionalText("right")};
    for (const QString* text : {&band.left, &band.center, &band.right})
        checkPlaceholders(*text, where);
    return band;
}

Column readColumn(const QJsonValue& value, const QString& where) {
    const ObjectReader reader(value, where, {"field", "heading", "width", "align"});
    Column column;
    column.field = checkedField(reader, "field");
    column.heading = reader.text("heading");
    column.width = reader.number("width", 1, 1000);
    column.align = static_cast<Alignment>(reader.choice("align", {"left", "center", "right"}));
    return column;
}

} // namespace

const std::vector<ChartField>& KnownChartFields() {
    static const std::vector<ChartField> fields = [] {
        std::vector<ChartField> known;
        known.reserve(store::kChartFields.size());
        for (const store::ChartField& field : store::kChartFields)
            known.push_back({field.name, field.type == store::FieldType::Text
                                             ? FieldKind::Text
                                             : FieldKind::Integer});
        return known;
    }();
    return fields;
}

const ChartField* FindChartField(std::string_view name) {
    for (const ChartField& field : KnownChartFields())
        if (name == field.name)
            return &field;
    return nullptr;
}

ReportDefinition ParseReportDefinition(const QByteArray& json) {
    if (json.size() > kMaxDefinitionBytes)
        fail(QStringLiteral("report definition is larger than %1 bytes").arg(kMaxDefinitionBytes));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("report definition is not valid JSON: %1 at offset %2")
                 .arg(error.errorString())
                 .arg(error.offset));
    if (!document.isObject())
        fail(QStringLiteral("report definition must be an object"));

    const ObjectReader top(document.object(), QStringLiteral("report definition"),
                           {"format", "version", "title", "dataSource", "columns", "sort", "page",
                            "font", "pageHeader", "pageFooter"});
    if (top.text("format") != QLatin1String(kFormatName))
        fail(QStringLiteral("not a %1 file").arg(QLatin1String(kFormatName)));
    if (top.required("version") != QJsonValue(kFormatVersion))
        fail(QStringLiteral("unsupported report format version (this program reads version %1)")
                 .arg(kFormatVersion));

    ReportDefinition definition;
    definition.title = top.text("title");

    const ObjectReader source(top.required("dataSource"), QStringLiteral("dataSource"),
                              {"database", "table"});
    definition.database = source.text("database");
    if (definition.database != QLatin1String(store::kDatabaseFileName))
        fail(QStringLiteral("dataSource database must be the chart database %1")
                 .arg(QLatin1String(store::kDatabaseFileName)));
    definition.table = source.text("table");
    if (definition.table != u"tblGillhamChart")
        fail(QStringLiteral("unknown table '%1' in dataSource").arg(definition.table.left(40)));

    const QJsonValue columns = top.required("columns");
    if (!columns.isArray() || columns.toArray().isEmpty() ||
        static_cast<std::size_t>(columns.toArray().size()) > kMaxColumns)
        fail(QStringLiteral("columns must be a list of 1 to %1 columns").arg(kMaxColumns));
    const QJsonArray columnList = columns.toArray();
    for (qsizetype i = 0; i < columnList.size(); ++i) {
        Column column = readColumn(columnList.at(i), QStringLiteral("column %1").arg(i + 1));
        for (const Column& earlier : definition.columns)
            if (earlier.field == column.field)
                fail(QStringLiteral("field '%1' is shown twice").arg(column.field));
        definition.columns.push_back(std::move(column));
    }

    const ObjectReader sort(top.required("sort"), QStringLiteral("sort"), {"field", "order"});
    definition.sortField = checkedField(sort, "field");
    definition.sortOrder =
        static_cast<SortOrder>(sort.choice("order", {"ascending", "descending"}));

    const ObjectReader page(top.required("page"), QStringLiteral("page"),
                            {"size", "orientation", "marginMm"});
    definition.pageSize = static_cast<PageSizeName>(page.choice("size", {"A4", "Letter"}));
    definition.orientation =
        static_cast<Orientation>(page.choice("orientation", {"portrait", "landscape"}));
    definition.marginMm = page.number("marginMm", 5, 40);

    const ObjectReader font(top.required("font"), QStringLiteral("font"), {"family", "size"});
    definition.fontFamily = font.text("family");
    definition.fontPointSize = font.number("size", 6, 16);

    definition.pageHeader = readBand(top.required("pageHeader"), QStringLiteral("pageHeader"));
    definition.pageFooter = readBand(top.required("pageFooter"), QStringLiteral("pageFooter"));
    return definition;
}

ReportDefinition ReadReportDefinition(const std::filesystem::path& reportPath) {
    // Only a regular file: a FIFO or a device in its place must not hang the reader.
    const QString shown = QString::fromStdU16String(reportPath.u16string());
    store::FileHandle file;
    try {
        file =
            store::OpenRegularFile(store::Utf8Path(reportPath), O_RDONLY, "the report definition");
    } catch (const store::Error& e) {
        std::error_code ec;
        if (e.kind() == store::ErrorKind::FileMissing)
            fail(QStringLiteral("cannot open the report definition %1: No such file or directory")
                     .arg(shown));
        if (std::filesystem::is_directory(reportPath, ec))
            fail(QStringLiteral("cannot open the report definition %1: file to open is a directory")
                     .arg(shown));
        fail(QString::fromStdString(e.what()));
    }
    QFile reader;
    if (!reader.open(file.get(), QIODevice::ReadOnly))
        fail(QStringLiteral("cannot open the report definition %1: %2")
                 .arg(shown, reader.errorString()));
    // Read one byte past the limit so an oversized file is told apart from a full one.
    return ParseReportDefinition(reader.read(kMaxDefinitionBytes + 1));
}

QString ExpandBandText(const QString& text, const QString& title, int page, int pages) {
    QString result = text;
    result.replace(QStringLiteral("{page}"), QString::number(page));
    result.replace(QStringLiteral("{pages}"), QString::number(pages));
    // Last, so a title that itself holds "{page}" is shown as written.
    result.replace(QStringLiteral("{title}"), title);
    return result;
}

} // namespace report
