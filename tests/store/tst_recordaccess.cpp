// The record access layer on real database files: the round trip of a keyed
// database, the client-side cursor, and each way an open or a statement can
// fail as its own error.

#include "chartfixture.h"
#include "store/database.h"
#include "store/recordaccess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

using store::Connection;
using store::ErrorKind;
using store::Recordset;

Q_DECLARE_METATYPE(store::ErrorKind)

namespace {

const char* const kPassword = "qwerty";

const char* const kSampleByValue =
    "SELECT rowid, lngValue, txtName, bolFlag FROM tblSample ORDER BY lngValue";

std::string dbPath(const QTemporaryDir& dir) {
    return (dir.path() + "/test.db").toStdString();
}

std::unique_ptr<Connection> open(const std::string& path, const std::string& password,
                                 Connection::Access access = Connection::Access::ReadWrite) {
    auto c = std::make_unique<Connection>();
    c->SetDatabasePassword(password);
    c->SetAccess(access);
    c->Open(path);
    return c;
}

void createSample(const std::string& path, const std::string& password = kPassword) {
    auto c = open(path, password, Connection::Access::CreateNew);
    c->Execute("CREATE TABLE tblSample (lngValue INTEGER, txtName TEXT, bolFlag INTEGER);"
               "INSERT INTO tblSample VALUES (30, 'thirty', 1);"
               "INSERT INTO tblSample VALUES (10, 'ten', 0);"
               "INSERT INTO tblSample VALUES (20, 'twenty', 1);");
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

ErrorKind openError(const std::string& path, const std::string& password) {
    try {
        auto c = open(path, password);
        Recordset rs;
        rs.Open("SELECT lngValue FROM tblSample", *c);
    } catch (const store::Error& e) {
        return e.kind();
    }
    return ErrorKind::Engine; // reached only when nothing failed
}

// Whether another process sees a lock on the byte SQLite's unix files take for
// a write transaction (RESERVED, one past the pending byte at 1 GiB). POSIX
// locks are invisible to their own process, so a child asks.
bool writeLockSeenByAnotherProcess(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0x40000001;
        probe.l_len = 1;
        const bool held = fd >= 0 && fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        _exit(held ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

class TestRecordAccess : public QObject {
    Q_OBJECT

private slots:
    void keyedRoundTrip();
    void scanInQueryOrder();
    void openFailures_data();
    void openFailures();
    void wrongPasswordLeavesOpenConnectionsLocks();
    void statementFailures_data();
    void statementFailures();
    void recordsetOutlivingItsConnection();
    void immutableOpenReadsAndRefusesStores();
    void freshRecordsetSeesEveryChange();
};

void TestRecordAccess::keyedRoundTrip() {
    QTemporaryDir dir;
    createSample(dbPath(dir));

    // The file on disk carries no plaintext of its rows or its header.
    QFile file(QString::fromStdString(dbPath(dir)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.contains("SQLite format 3"));
    QVERIFY(!bytes.contains("twenty"));

    QCOMPARE(openError(dbPath(dir), ""), ErrorKind::WrongPassword);
    QCOMPARE(openError(dbPath(dir), "qwertz"), ErrorKind::WrongPassword);
    auto c = open(dbPath(dir), kPassword);
    Recordset rs;
    rs.Open("SELECT lngValue FROM tblSample", *c);
    QCOMPARE(rs.RecordCount(), 3u);
}

void TestRecordAccess::scanInQueryOrder() {
    QTemporaryDir dir;
    createSample(dbPath(dir));
    auto c = open(dbPath(dir), kPassword);
    Recordset rs;
    rs.Open("SELECT lngValue, txtName, bolFlag FROM tblSample ORDER BY lngValue ", *c);
    QVERIFY(!rs.Eof());
    QStringList seen;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        seen << QString("%1 %2 %3")
                    .arg(rs.Fields("lngValue").toInt32())
                    .arg(QString::fromStdString(rs.Fields("txtName").toText()))
                    .arg(rs.Fields("bolFlag").toBool() ? "true" : "false");
    QCOMPARE(seen, QStringList({"10 ten false", "20 twenty true", "30 thirty true"}));
    // Field names are found whatever their case, as the engine reports them.
    rs.MoveFirst();
    QCOMPARE(rs.Fields("LNGVALUE").toText(), std::string("10"));
    QCOMPARE(rs.Fields("lngValue").toText(), std::string("10"));
    // By position, as found once by name.
    QCOMPARE(rs.FieldIndex("txtName"), std::size_t(1));
    rs.MoveNext();
    QCOMPARE(rs.Fields(rs.FieldIndex("TXTNAME")).toText(), std::string("twenty"));

    Recordset none;
    none.Open("SELECT lngValue FROM tblSample WHERE lngValue > 100", *c);
    QVERIFY(none.Eof());
}

void TestRecordAccess::openFailures_data() {
    QTest::addColumn<QByteArray>("content"); // what the file holds; "-" for no file
    QTest::addColumn<QString>("password");
    QTest::addColumn<ErrorKind>("expected");

    QTest::newRow("missing file") << QByteArray("-") << kPassword << ErrorKind::FileMissing;
    QTest::newRow("wrong password") << QByteArray("sample") << "abcdef" << ErrorKind::WrongPassword;
    QTest::newRow("text file") << QByteArray("this is a note, not a database\n").repeated(100)
                               << kPassword << ErrorKind::NotADatabase;
    QTest::newRow("truncated database")
        << QByteArray("truncated") << kPassword << ErrorKind::NotADatabase;
    QTest::newRow("plain database") << QByteArray("plain") << kPassword << ErrorKind::NotADatabase;
    QTest::newRow("missing table") << QByteArray("empty") << kPassword << ErrorKind::MissingTable;
}

void TestRecordAccess::openFailures() {
    QFETCH(QByteArray, content);
    QFETCH(QString, password);
    QFETCH(ErrorKind, expected);
    QTemporaryDir dir;
    const std::string path = dbPath(dir);
    if (content == "sample") {
        createSample(path);
    } else if (content == "truncated") {
        createSample(path);
        QFile file(QString::fromStdString(path));
        QVERIFY(file.resize(1500));
    } else if (content == "plain") {
        createSample(path, "");
    } else if (content == "empty") {
        open(path, kPassword, Connection::Access::CreateNew)->Execute("CREATE TABLE tblOther (x)");
    } else if (content != "-") {
        writeFile(path, content.toStdString());
    }
    try {
        auto c = open(path, password.toStdString());
        Recordset rs;
        rs.Open("SELECT lngValue FROM tblSample", *c);
        QFAIL("opening and reading succeeded");
    } catch (const store::Error& e) {
        QCOMPARE(e.kind(), expected);
        QVERIFY(!QString(e.what()).isEmpty());
        QVERIFY2(!QString(e.what()).contains(password), "the password leaked into the message");
    }
}

// Telling a wrong password from a damaged file reads the file. Closing any
// descriptor of a file drops every POSIX lock the process holds on it, so a
// read through a descriptor of its own would take the write lock from under
// a connection this process has open, and let another process write into
// its transaction.
void TestRecordAccess::wrongPasswordLeavesOpenConnectionsLocks() {
    QTemporaryDir dir;
    createSample(dbPath(dir));
    store::Database holder(dbPath(dir), store::OpenMode::ReadWrite, kPassword);
    holder.exec("BEGIN IMMEDIATE");
    QVERIFY(writeLockSeenByAnotherProcess(dbPath(dir)));

    QCOMPARE(openError(dbPath(dir), "qwertz"), ErrorKind::WrongPassword);
    QVERIFY2(writeLockSeenByAnotherProcess(dbPath(dir)), "the open connection lost its write lock");
    holder.exec("ROLLBACK");
}

void TestRecordAccess::statementFailures_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<ErrorKind>("expected");
    QTest::newRow("store on a read-only connection") << "readonly" << ErrorKind::ReadOnly;
    QTest::newRow("unknown field") << "field" << ErrorKind::UnknownField;
    QTest::newRow("field position past the last") << "position" << ErrorKind::UnknownField;
    QTest::newRow("read past the end") << "eof" << ErrorKind::NoCurrentRow;
    QTest::newRow("text read as integer") << "mismatch" << ErrorKind::TypeMismatch;
    QTest::newRow("recordset opened twice") << "twice" << ErrorKind::InvalidArgument;
    QTest::newRow("recordset on a closed connection") << "closed" << ErrorKind::NotOpen;
    QTest::newRow("read after close") << "afterclose" << ErrorKind::NotOpen;
    QTest::newRow("refused by the database") << "constraint" << ErrorKind::Engine;
}

void TestRecordAccess::statementFailures() {
    QFETCH(QString, action);
    QFETCH(ErrorKind, expected);
    QTemporaryDir dir;
    createSample(dbPath(dir));
    open(dbPath(dir), kPassword)->Execute("CREATE TABLE tblStrict (lngValue INTEGER NOT NULL)");
    const auto access =
        action == "readonly" ? Connection::Access::ReadOnly : Connection::Access::ReadWrite;
    auto c = open(dbPath(dir), kPassword, access);
    Connection closed;
    Recordset rs;
    try {
        if (action == "closed") {
            rs.Open("SELECT lngValue FROM tblSample", closed);
        } else if (action == "readonly") {
            c->Execute("UPDATE tblSample SET lngValue = 11 WHERE lngValue = 10");
        } else if (action == "constraint") {
            c->Execute("INSERT INTO tblStrict (lngValue) VALUES (NULL)");
        } else {
            rs.Open(kSampleByValue, *c);
            if (action == "twice") {
                rs.Open(kSampleByValue, *c);
            } else if (action == "field") {
                rs.Fields("lngMissing");
            } else if (action == "position") {
                rs.Fields(rs.FieldIndex("txtName") + 2);
            } else if (action == "eof") {
                while (!rs.Eof())
                    rs.MoveNext();
                rs.Fields("lngValue");
            } else if (action == "mismatch") {
                rs.Fields("txtName").toInt32();
            } else if (action == "afterclose") {
                rs.Close();
                rs.Fields("lngValue");
            }
        }
        QFAIL("no error was raised");
    } catch (const store::Error& e) {
        QCOMPARE(e.kind(), expected);
    }
    // Nothing changed in the file through a failed store.
    if (action == "readonly") {
        auto reopened = open(dbPath(dir), kPassword);
        Recordset check;
        check.Open("SELECT lngValue FROM tblSample ORDER BY lngValue ", *reopened);
        QCOMPARE(check.Fields("lngValue").toInt32(), 10);
    }
}

void TestRecordAccess::recordsetOutlivingItsConnection() {
    QTemporaryDir dir;
    createSample(dbPath(dir));
    auto rs = std::make_unique<Recordset>();
    {
        auto c = open(dbPath(dir), kPassword);
        rs->Open(kSampleByValue, *c);
    }
    // Its rows were read when it opened and stay readable.
    QCOMPARE(rs->RecordCount(), 3u);
    rs->MoveNext();
    QCOMPARE(rs->Fields("txtName").toText(), std::string("twenty"));
    rs.reset(); // must neither crash nor leak
}

void TestRecordAccess::immutableOpenReadsAndRefusesStores() {
    QTemporaryDir dir;
    // URI syntax characters and a non-ASCII letter in the file name.
    const std::string path = (dir.path() + QString::fromUtf8("/chart ?#%\u00fc.db")).toStdString();
    createSample(path);
    auto c = open(path, kPassword, Connection::Access::Immutable);
    Recordset rs;
    rs.Open("SELECT lngValue FROM tblSample ORDER BY lngValue", *c);
    QCOMPARE(rs.Fields("lngValue").toInt32(), 10);
    QCOMPARE(rs.RecordCount(), 3u);
    try {
        c->Execute("UPDATE tblSample SET bolFlag = 1 WHERE lngValue = 10");
        QFAIL("a store went through an immutable open");
    } catch (const store::Error& e) {
        QCOMPARE(e.kind(), ErrorKind::ReadOnly);
    }
}

void TestRecordAccess::freshRecordsetSeesEveryChange() {
    QTemporaryDir dir;
    createSample(dbPath(dir));
    auto reader = open(dbPath(dir), kPassword);
    auto writer = open(dbPath(dir), kPassword);
    const char* const query = "SELECT lngValue, txtName FROM tblSample ORDER BY lngValue";
    auto names = [&] {
        Recordset rs;
        rs.Open(query, *reader);
        QStringList seen;
        for (; !rs.Eof(); rs.MoveNext())
            seen << QString::fromStdString(rs.Fields("txtName").toText());
        return seen;
    };
    QCOMPARE(names(), QStringList({"ten", "twenty", "thirty"}));
    // A row changed through another connection.
    writer->Execute("UPDATE tblSample SET txtName = 'TEN' WHERE lngValue = 10");
    QCOMPARE(names(), QStringList({"TEN", "twenty", "thirty"}));
    // A row added through the reader's own connection.
    reader->Execute("INSERT INTO tblSample (lngValue, txtName) VALUES (15, 'fifteen')");
    QCOMPARE(names(), QStringList({"TEN", "fifteen", "twenty", "thirty"}));
    // A fixed statement on the reader's connection, rolled back or not.
    reader->Execute("BEGIN; DELETE FROM tblSample WHERE lngValue = 20;");
    QCOMPARE(names(), QStringList({"TEN", "fifteen", "thirty"}));
    reader->Execute("ROLLBACK");
    QCOMPARE(names(), QStringList({"TEN", "fifteen", "twenty", "thirty"}));
    // A recordset opened earlier keeps the rows it was opened on.
    Recordset early;
    early.Open(query, *reader);
    writer->Execute("DELETE FROM tblSample WHERE lngValue = 30");
    QCOMPARE(early.RecordCount(), 4u);
    QCOMPARE(names(), QStringList({"TEN", "fifteen", "twenty"}));
}

QTEST_GUILESS_MAIN(TestRecordAccess)
#include "tst_recordaccess.moc"
