#pragma once

// A report definition as read from a report file: what the report shows, where
// its rows come from and how its pages look. Every name in it is checked here
// against the fields the chart really has, so nothing later trusts the file.

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

namespace report {

inline constexpr const char* kFormatName = "brannex-report";
inline constexpr int kFormatVersion = 1;
// A report file is a few kilobytes; anything far larger is not one.
inline constexpr qint64 kMaxDefinitionBytes = qint64{256} * 1024;

enum class FieldKind { Integer, Text };

struct ChartField {
    const char* name;
    FieldKind kind;
};

// The fields of the chart table a report may show or sort by.
const std::vector<ChartField>& KnownChartFields();
const ChartField* FindChartField(std::string_view name);

enum class Alignment { Left, Center, Right };
enum class SortOrder { Ascending, Descending };
enum class PageSizeName { A4, Letter };
enum class Orientation { Portrait, Landscape };

struct Column {
    QString field; // one of KnownChartFields()
    QString heading;
    double width = 1; // relative to the other columns
    Alignment align = Alignment::Left;
};

// A page header or footer line: texts with {title}, {page} and {pages}.
struct Band {
    QString left;
    QString center;
    QString right;
};

// A closing line of a form built in code: a text across the page, or, with
// cells, a row of the definition's closingColumns drawn as the report's rows
// are (a heading row shaded and bold, as the column headings).
struct ClosingLine {
    // From its text, so that a line of text is written as one.
    ClosingLine(QString line = {}) : text(std::move(line)) {}
    ClosingLine(std::vector<QString> row, bool isHeading)
        : cells(std::move(row)), heading(isHeading) {}
    QString text;
    std::vector<QString> cells; // one per closing column, when a row
    bool heading = false;
};

struct ReportDefinition {
    QString title;
    QString database; // always the chart database beside the report
    QString table;
    std::vector<Column> columns;
    QString sortField;
    SortOrder sortOrder = SortOrder::Ascending;
    PageSizeName pageSize = PageSizeName::A4;
    Orientation orientation = Orientation::Portrait;
    double marginMm = 15;
    QString fontFamily;
    double fontPointSize = 9;
    Band pageHeader;
    Band pageFooter;
    // Lines of a form built in code (a worksheet), never read from a report
    // file: under the title on the first page, and after the last row.
    std::vector<QString> leadLines;
    std::vector<ClosingLine> closingLines;
    // The columns of the closing lines that are rows, across the page's
    // width as the report's columns are (their field unused).
    std::vector<Column> closingColumns;
};

// Raises report::Error naming the first thing wrong with the text.
ReportDefinition ParseReportDefinition(const QByteArray& json);
// Reads and parses the file; a missing, unreadable or oversized file raises.
ReportDefinition ReadReportDefinition(const std::filesystem::path& reportPath);

// Fills in a band text's placeholders.
QString ExpandBandText(const QString& text, const QString& title, int page, int pages);

} // namespace report
