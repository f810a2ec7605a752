#pragma once

// Real chart databases in temporary application directories.

#include "store/chartstore.h"

#include <QTemporaryDir>

#include <filesystem>
#include <string>

namespace fixture {

inline store::AppDirectory appDir(const QTemporaryDir& dir) {
    return {dir.path().toStdString()};
}

// A full chart: tables, option row and one generator run.
inline store::AppDirectory makeChart(const QTemporaryDir& dir) {
    store::CreateChartDatabase(appDir(dir));
    return appDir(dir);
}

// Runs a fixed statement on the chart of `dir` (to damage it on purpose).
inline void execute(const store::AppDirectory& dir, const char* sql) {
    auto connection = store::OpenChartConnection(dir);
    connection->Execute(sql);
}

inline bool markerIsSet(const store::AppDirectory& dir) {
    auto connection = store::OpenChartConnection(dir, store::Connection::Access::ReadOnly);
    store::Recordset rs;
    rs.Open(store::kOptionRowQuery, *connection);
    return rs.Fields("bolLoaded").toBool();
}

} // namespace fixture
