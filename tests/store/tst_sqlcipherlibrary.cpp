// SQLCipher is loaded when the store first opens a database, not with the
// program; and a library that cannot be loaded is a store error naming it,
// for every call, not a crash. The second case is this file built against a
// soname no system has (BRANNEX_MISSING_LIBRARY).

#include "chartstore.h"
#include "loadedlibraries.h"
#include "sqlcipherlibrary.h"
#include "storeerror.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlcipher/sqlite3.h>

namespace {

bool sqlcipherMapped() {
    return fixture::libraryLoaded("libsqlcipher");
}

} // namespace

class TestSqlCipherLibrary : public QObject {
    Q_OBJECT

private slots:
#ifndef BRANNEX_MISSING_LIBRARY
    void loadedWithTheFirstDatabase();
#else
    void missingLibraryIsAStoreError();
#endif
};

#ifndef BRANNEX_MISSING_LIBRARY

void TestSqlCipherLibrary::loadedWithTheFirstDatabase() {
    QVERIFY2(!sqlcipherMapped(), "SQLCipher was loaded with the program");
    QTemporaryDir dir;
    const store::AppDirectory appDir{dir.path().toStdString()};
    store::CreateChartDatabase(appDir);
    QVERIFY(sqlcipherMapped());
    // The chart written through the loaded library reads back through it.
    auto connection = store::OpenChartConnection(appDir, store::Connection::Access::ReadOnly);
    store::Recordset rs;
    rs.Open(store::kOptionRowQuery, *connection);
    QVERIFY(!rs.Eof());
    QCOMPARE(sqlite3_threadsafe() != 0, true);
}

#else

void TestSqlCipherLibrary::missingLibraryIsAStoreError() {
    const QString expected = QStringLiteral("the SQLCipher library libbrannex-missing.so.0 could "
                                            "not be loaded: ");
    try {
        store::RequireSqlCipher();
        QFAIL("a missing library was loaded");
    } catch (const store::Error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(expected), e.what());
    }
    // Every later call says the same; none touches a null function.
    QVERIFY_THROWS_EXCEPTION(store::Error, (void)sqlite3_threadsafe());
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(store::Error, store::CreateChartDatabase({dir.path().toStdString()}));
    QVERIFY(!sqlcipherMapped());
}

#endif

QTEST_MAIN(TestSqlCipherLibrary)
#include "tst_sqlcipherlibrary.moc"
