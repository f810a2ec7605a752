#include "report/reportdata.h"

#include "conversion/gillhamcode.h"
#include "report/reporterror.h"
#include "store/chartstore.h"

#include <algorithm>
#include <variant>

namespace report {

namespace {

using SortKey = std::variant<std::int32_t, QString>;

struct BoundRow {
    SortKey key;
    std::vector<QString> cells;
};

SortKey readKey(const store::Recordset& rs, const QString& field) {
    const std::string name = field.toStdString();
    if (FindChartField(name)->kind == FieldKind::Integer)
        return rs.Fields(name).toInt32();
    return QString::fromStdString(rs.Fields(name).toText());
}

} // namespace

ReportTable BindChartData(const ReportDefinition& definition,
                          const std::filesystem::path& dataDir) {
    // Names were checked when the definition was read; check again here so a
    // definition built in code cannot reach the store with a name of its own.
    std::vector<std::string> fields;
    for (const Column& column : definition.columns) {
        fields.push_back(column.field.toStdString());
        if (!FindChartField(fields.back()))
            throw Error("unknown field '" + fields.back() + "'");
    }
    if (!FindChartField(definition.sortField.toStdString()))
        throw Error("unknown sort field '" + definition.sortField.toStdString() + "'");

    std::vector<BoundRow> bound;
    try {
        auto connection = store::OpenChartConnection(dataDir, store::Connection::Access::ReadOnly);
        store::Recordset rs;
        rs.Open(store::kChartQuery, *connection);
        bound.reserve(rs.RecordCount());
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // The rows above the top of the code repeat lower codes.
            if (rs.Fields("lngAltitude").toInt32() > conversion::kTopOfCode)
                continue;
            BoundRow row{readKey(rs, definition.sortField), {}};
            row.cells.reserve(fields.size());
            for (const std::string& field : fields)
                row.cells.push_back(QString::fromStdString(rs.Fields(field).toText()));
            bound.push_back(std::move(row));
        }
    } catch (const store::Error& e) {
        throw Error(std::string("cannot read the chart: ") + e.what());
    }

    const bool descending = definition.sortOrder == SortOrder::Descending;
    std::stable_sort(bound.begin(), bound.end(),
                     [descending](const BoundRow& a, const BoundRow& b) {
                         return descending ? b.key < a.key : a.key < b.key;
                     });

    ReportTable table;
    table.rows.reserve(bound.size());
    for (BoundRow& row : bound)
        table.rows.push_back(std::move(row.cells));
    return table;
}

} // namespace report
