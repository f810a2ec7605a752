// The request's edge cases through the shown window, typed as a person types
// them: every box afterwards, the exact message or none, the focus and the
// selection. Then full sweeps of altitudes, codes and squawks against the
// standard Gillham code, and requests on a chart that has become unreadable.

#include "conversion/gillhamcode.h"
#include "messagecatcher.h"
#include "windowfixture.h"

#include <map>

using fixture::action;
using fixture::box;
using fixture::focusName;

namespace {

using Boxes = QMap<QString, QString>;

QString altitudeMessage(const QString& shown) {
    return "64 [Error!] There is no Gillham Grey Code representing " + shown + " feet";
}
const QString kOctalMessage = "65 [Error Invalid Squawk] The squawk codes represent Octal Numbers "
                              "and cannot exceed the value of 7";
const QString kLengthMessage =
    "64 [Error value is too great!] The squawk code can only consist of 4 digits";
QString squawkMessage(const QString& squawk) {
    return "64 [Error Not Found] The selected squawk code " + squawk +
           " does not exist in the Gillham Gray Code scale, please try again.";
}
const QString kCodeMessage =
    "64 [Error!] The Code selection does not correspond to a known Gillham Gray Code Value";

QStringList messagesOf(const fixture::MessageCatcher& catcher) {
    QStringList out;
    for (const auto& m : catcher.messages)
        out << QString("%1 [%2] %3").arg(m.flags).arg(m.title, m.prompt);
    return out;
}

QString bitsOf(int feet) {
    return QString::fromStdString(conversion::StandardCode(feet)->text());
}
QString squawkOf(int feet) {
    return QString::fromStdString(conversion::StandardCode(feet)->squawk());
}

// The chart altitude of each squawk.
std::map<QString, int> altitudesBySquawk() {
    std::map<QString, int> altitudes;
    for (int feet = conversion::kChartBottom; feet <= conversion::kTopOfCode; feet += 100)
        altitudes[squawkOf(feet)] = feet;
    return altitudes;
}

// The bit boxes showing `bits` (in code string order) and D1 its "0".
void setBits(Boxes& boxes, const QString& bits) {
    for (qsizetype i = 0; i < fixture::kCodeStringBoxes.size(); ++i)
        boxes[fixture::kCodeStringBoxes[i]] = bits[i];
    boxes["txtD1"] = "0";
}

// The boxes that differ from what they should show, or "" when none does.
QString mismatch(const Boxes& actual, const Boxes& expected) {
    QStringList out;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (actual.value(it.key()) != it.value())
            out << QString(R"(%1 shows "%2" instead of "%3")")
                       .arg(it.key(), actual.value(it.key()), it.value());
    return out.join("; ");
}

QString mismatch(const QStringList& shown, const QStringList& expected) {
    return QString("shown [%1] instead of [%2]").arg(shown.join(", "), expected.join(", "));
}

// A box's selection as its text and where it starts, or "none".
QString selection(const QString& boxName, const QWidget& window) {
    const toolkit::TextBox* b = box(window, boxName);
    if (!b || !b->hasSelectedText())
        return "none";
    return QString("%1 from %2").arg(b->selectedText()).arg(b->selectionStart());
}

} // namespace

class TestRequestCases : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void altitudeFound_data();
    void altitudeFound();
    void altitudeRefused_data();
    void altitudeRefused();
    void squawkFound_data();
    void squawkFound();
    void squawkRefused_data();
    void squawkRefused();
    void codeFound_data();
    void codeFound();
    void codeRefused_data();
    void codeRefused();

    void everyAltitudeGivesItsStandardCode();
    void everyCodeGivesItsStandardAltitude();
    void everySquawkGivesItsStandardAltitude();

    void unreadableChartFailsQuietly_data();
    void unreadableChartFailsQuietly();

private:
    // Replaces an entry box's text by typing, as a person would.
    void retype(const QString& boxName, const QString& typed);
    // Tabs through the eleven code bit boxes and types each one's digit.
    void typeCode(const QString& bits);
    void enter(const QString& entry);
    void convert(const QString& entry);
    toolkit::TextBox* txt(const QString& name) const { return box(*window_, name); }

    QTemporaryDir dir_;
    store::AppDirectory appDir_;
    std::unique_ptr<frmGryDec> window_;
    // A chart of its own for the tests that make it unreadable.
    std::unique_ptr<QTemporaryDir> ownChart_;
};

void TestRequestCases::initTestCase() {
    appDir_ = fixture::makeChart(dir_);
}

void TestRequestCases::init() {
    window_ = fixture::showWindow(appDir_);
    QVERIFY(window_);
}

void TestRequestCases::cleanup() {
    window_.reset();
    ownChart_.reset();
}

void TestRequestCases::retype(const QString& boxName, const QString& typed) {
    toolkit::TextBox* b = txt(boxName);
    b->setFocus();
    b->selectAll();
    QTest::keyClick(b, Qt::Key_Backspace);
    QTest::keyClicks(b, typed);
}

void TestRequestCases::typeCode(const QString& bits) {
    for (qsizetype i = 0; i < fixture::kCodeStringBoxes.size(); ++i) {
        QVERIFY(fixture::tabTo(fixture::kCodeStringBoxes[i]));
        QTest::keyClick(QApplication::focusWidget(), bits[i].toLatin1());
    }
}

// Types the entry of the current mode into its input boxes.
void TestRequestCases::enter(const QString& entry) {
    switch (window_->mode()) {
    case 1:
        retype("txtAltitude", entry);
        break;
    case 2:
        retype("txtSquawk", entry);
        break;
    default:
        typeCode(entry);
        break;
    }
}

void TestRequestCases::convert(const QString& entry) {
    enter(entry);
    fixture::clickReQuery(*window_);
}

// ---- Altitude To Code

void TestRequestCases::altitudeFound_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // the altitude box afterwards
    QTest::addColumn<int>("feet");      // the row whose code and squawk it shows

    // 23049 and -1000 are rows of tst_request.
    QTest::newRow("150 rounds half up") << "150"
                                        << "200" << 200;
    QTest::newRow("149 rounds down") << "149"
                                     << "100" << 100;
    QTest::newRow("-150 rounds half away from zero") << "-150"
                                                     << "-200" << -200;
    QTest::newRow("-149 rounds towards zero") << "-149"
                                              << "-100" << -100;
    QTest::newRow("75 becomes 100") << "75"
                                    << "100" << 100;
    QTest::newRow("49 becomes 0") << "49"
                                  << "0" << 0;
    QTest::newRow("0 stays 0") << "0"
                               << "0" << 0;
    QTest::newRow("-49 becomes 0") << "-49"
                                   << "0" << 0;
    QTest::newRow("-50 becomes -100") << "-50"
                                      << "-100" << -100;
    QTest::newRow("-99 becomes -100") << "-99"
                                      << "-100" << -100;
    QTest::newRow("1200 kept") << "1200"
                               << "1200" << 1200;
    QTest::newRow("+1200 kept as typed") << "+1200"
                                         << "+1200" << 1200;
    QTest::newRow("01200 kept as typed") << "01200"
                                         << "01200" << 1200;
    QTest::newRow("leading blank kept as typed") << " 1200"
                                                 << " 1200" << 1200;
    QTest::newRow("leading zero rounded by its digits") << "01250"
                                                        << "1300" << 1300;
    QTest::newRow("-1049 rounds to the lowest row") << "-1049"
                                                    << "-1000" << -1000;
    QTest::newRow("126700, the top of the code") << "126700"
                                                 << "126700" << 126700;
    QTest::newRow("126749 rounds to the top of the code") << "126749"
                                                          << "126700" << 126700;
    // Entries that are not whole numbers are rounded by value and rewritten.
    QTest::newRow("fraction 1234.5") << "1234.5"
                                     << "1200" << 1200;
    QTest::newRow("fraction 149.99 rounds down") << "149.99"
                                                 << "100" << 100;
    QTest::newRow("fraction 150.0 rounds half up") << "150.0"
                                                   << "200" << 200;
    QTest::newRow("fraction -150.5 rounds away from zero") << "-150.5"
                                                           << "-200" << -200;
    QTest::newRow("fraction -49.5 becomes 0") << "-49.5"
                                              << "0" << 0;
    QTest::newRow("fraction 1200.0 rewritten") << "1200.0"
                                               << "1200" << 1200;
    QTest::newRow("trailing blank after 23049") << "23049 "
                                                << "23000" << 23000;
    QTest::newRow("trailing blank after 1200 rewritten") << "1200 "
                                                         << "1200" << 1200;
    QTest::newRow("trailing blanks after 75.5") << "75.5  "
                                                << "100" << 100;
}

void TestRequestCases::altitudeFound() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, feet);

    fixture::MessageCatcher catcher;
    retype("txtAltitude", typed);
    Boxes expected = fixture::texts(*window_);
    fixture::clickReQuery(*window_);

    expected["txtAltitude"] = shown;
    expected["txtSquawk"] = squawkOf(feet);
    setBits(expected, bitsOf(feet));
    QCOMPARE(messagesOf(catcher), QStringList());
    const QString wrong = mismatch(fixture::texts(*window_), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(focusName(), "txtAltitude");
    QCOMPARE(selection("txtAltitude", *window_), "none");
}

void TestRequestCases::altitudeRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");       // the altitude box afterwards
    QTest::addColumn<QStringList>("message"); // empty for a quiet end
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("selected"); // the whole entry, from its start

    // 127050 and -1100, and the empty, lettered and 3000000000 entries, are
    // rows of tst_request.
    // Above 126700 ft the chart repeats lower codes; no row up there is shown.
    QTest::newRow("127049 rounds to 127000, above the code")
        << "127049"
        << "127000" << QStringList{altitudeMessage("127000")} << "txtAltitude" << false;
    QTest::newRow("126750 rounds to 126800, above the code")
        << "126750"
        << "126800" << QStringList{altitudeMessage("126800")} << "txtAltitude" << false;
    QTest::newRow("126800 as typed, above the code")
        << "126800"
        << "126800" << QStringList{altitudeMessage("126800")} << "txtAltitude" << true;
    QTest::newRow("127000, the chart's top row, as typed")
        << "127000"
        << "127000" << QStringList{altitudeMessage("127000")} << "txtAltitude" << true;
    QTest::newRow("fraction above the code rewritten")
        << "127049.5"
        << "127000" << QStringList{altitudeMessage("127000")} << "txtAltitude" << false;
    QTest::newRow("-1050 rounds to -1100, below the chart")
        << "-1050"
        << "-1100" << QStringList{altitudeMessage("-1100")} << "txtAltitude" << false;
    QTest::newRow("-01100 as typed, below the chart")
        << "-01100"
        << "-01100" << QStringList{altitudeMessage("-01100")} << "txtAltitude" << true;
    QTest::newRow("fraction below the chart rewritten, not selected")
        << "-1100.0"
        << "-1100" << QStringList{altitudeMessage("-1100")} << "txtAltitude" << false;
    QTest::newRow("largest 32-bit value")
        << "2147483647"
        << "2147483600" << QStringList{altitudeMessage("2147483600")} << "txtAltitude" << false;
    QTest::newRow("smallest 32-bit value")
        << "-2147483648"
        << "-2147483600" << QStringList{altitudeMessage("-2147483600")} << "txtAltitude" << false;
    // A quiet end moves no focus: it stays on the button clicked.
    QTest::newRow("just beyond 32 bits") << "2147483648"
                                         << "2147483648" << QStringList() << "cmdReQuery" << false;
    QTest::newRow("just below 32 bits") << "-2147483649"
                                        << "-2147483649" << QStringList() << "cmdReQuery" << false;
    QTest::newRow("only blanks") << "   "
                                 << "   " << QStringList() << "cmdReQuery" << false;
    QTest::newRow("letters after digits") << "12a"
                                          << "12a" << QStringList() << "cmdReQuery" << false;
    QTest::newRow("a lone sign") << "-"
                                 << "-" << QStringList() << "cmdReQuery" << false;
}

void TestRequestCases::altitudeRefused() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QStringList, message);
    QFETCH(QString, focus);
    QFETCH(bool, selected);

    fixture::MessageCatcher catcher;
    // A result first, which a refused request must leave as it is.
    convert("23049");
    QCOMPARE(txt("txtSquawk")->text(), "5020");
    retype("txtAltitude", typed);
    Boxes expected = fixture::texts(*window_);
    fixture::clickReQuery(*window_);
    QVERIFY(fixture::regainActivation(*window_));

    expected["txtAltitude"] = shown;
    QCOMPARE(messagesOf(catcher), message);
    const QString wrong = mismatch(fixture::texts(*window_), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(focusName(), focus);
    QCOMPARE(selection("txtAltitude", *window_), selected ? shown + " from 0" : "none");
}

// ---- Squawk to Altitude

void TestRequestCases::squawkFound_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("feet");

    QTest::newRow("0620 is 0 ft") << "0620" << 0;
    QTest::newRow("0020 is the lowest row") << "0020" << -1000;
    // The chart's rows above 126700 ft carry these squawks again.
    QTest::newRow("0042 shows 126700, not 126800") << "0042" << 126700;
    QTest::newRow("0062 shows 126600, not 126900") << "0062" << 126600;
    QTest::newRow("0022 shows 126500, not 127000") << "0022" << 126500;
}

void TestRequestCases::squawkFound() {
    QFETCH(QString, typed);
    QFETCH(int, feet);

    fixture::MessageCatcher catcher;
    action(*window_, "mnuSquawk")->trigger();
    retype("txtSquawk", typed);
    Boxes expected = fixture::texts(*window_);
    fixture::clickReQuery(*window_);

    expected["txtAltitude"] = QString::number(feet);
    setBits(expected, bitsOf(feet));
    QCOMPARE(messagesOf(catcher), QStringList());
    const QString wrong = mismatch(fixture::texts(*window_), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(focusName(), "cmdReQuery");
    QCOMPARE(selection("txtSquawk", *window_), "none");
}

void TestRequestCases::squawkRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("message"); // empty for a quiet end
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("selected"); // the whole entry, from its start
    QTest::addColumn<bool>("cancel");   // the box is answered with Cancel

    // 0000, 1238 answered with OK, 50201, ab12 and the empty squawk are rows
    // of tst_request.
    const QStringList octal = {kOctalMessage};
    const QStringList length = {kLengthMessage};
    QTest::newRow("7777, an odd D digit")
        << "7777" << QStringList{squawkMessage("7777")} << "cmdReQuery" << false << false;
    // The octal box's answer is not read.
    QTest::newRow("1238 answered with Cancel") << "1238" << octal << "cmdReQuery" << false << true;
    QTest::newRow("8 alone") << "8" << octal << "cmdReQuery" << false << false;
    QTest::newRow("8 before a letter") << "18a4" << octal << "cmdReQuery" << false << false;
    QTest::newRow("five digits with a 9 among the first four")
        << "12934" << octal << "cmdReQuery" << false << false;
    QTest::newRow("seven digits led by an 8")
        << "8000000" << octal << "cmdReQuery" << false << false;
    QTest::newRow("12345 too long") << "12345" << length << "txtSquawk" << true << false;
    QTest::newRow("00428, the 8 fifth") << "00428" << length << "txtSquawk" << true << false;
    QTest::newRow("0620 and a trailing blank") << "0620 " << length << "txtSquawk" << true << false;
    QTest::newRow("7 alone") << "7" << QStringList() << "cmdReQuery" << false << false;
    QTest::newRow("123, three digits") << "123" << QStringList() << "cmdReQuery" << false << false;
    QTest::newRow("12a4, a letter") << "12a4" << QStringList() << "cmdReQuery" << false << false;
    QTest::newRow("a letter before the 8")
        << "1a84" << QStringList() << "cmdReQuery" << false << false;
    QTest::newRow("a sign") << "-620" << QStringList() << "cmdReQuery" << false << false;
}

void TestRequestCases::squawkRefused() {
    QFETCH(QString, typed);
    QFETCH(QStringList, message);
    QFETCH(QString, focus);
    QFETCH(bool, selected);
    QFETCH(bool, cancel);

    fixture::MessageCatcher catcher(cancel ? QMessageBox::Cancel : QMessageBox::Ok);
    action(*window_, "mnuSquawk")->trigger();
    convert("5020");
    QCOMPARE(txt("txtAltitude")->text(), "23000");
    retype("txtSquawk", typed);
    const Boxes expected = fixture::texts(*window_);
    fixture::clickReQuery(*window_);
    QVERIFY(fixture::regainActivation(*window_));

    QCOMPARE(messagesOf(catcher), message);
    const QString wrong = mismatch(fixture::texts(*window_), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(focusName(), focus);
    QCOMPARE(selection("txtSquawk", *window_), selected ? typed + " from 0" : "none");
}

// ---- Code to Altitude

void TestRequestCases::codeFound_data() {
    QTest::addColumn<QString>("bits");
    QTest::addColumn<int>("feet");

    QTest::newRow("0 ft") << "00000011010" << 0;
    QTest::newRow("the lowest row") << "00000000010" << -1000;
    // The chart's rows above 126700 ft carry these codes again.
    QTest::newRow("10000000001 shows 126700, not 126800") << "10000000001" << 126700;
    QTest::newRow("10000000011 shows 126600, not 126900") << "10000000011" << 126600;
    QTest::newRow("10000000010 shows 126500, not 127000") << "10000000010" << 126500;
}

void TestRequestCases::codeFound() {
    QFETCH(QString, bits);
    QFETCH(int, feet);

    fixture::MessageCatcher catcher;
    action(*window_, "mnuCodeAlt")->trigger();
    typeCode(bits);
    QCOMPARE(fixture::codeString(*window_), bits);
    Boxes expected = fixture::texts(*window_);
    fixture::clickReQuery(*window_);

    expected["txtAltitude"] = QString::number(feet);
    expected["txtSquawk"] = squawkOf(feet);
    QCOMPARE(messagesOf(catcher), QStringList());
    const QString wrong = mismatch(fixture::texts(*window_), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(focusName(), "txtD4");
    QCOMPARE(selection("txtD4", *window_), bits[1] + QString(" from 0"));
}

void TestRequestCases::codeRefused_data() {
    QTest::addColumn<QString>("bits");

    QTest::newRow("all eleven zero") << "00000000000";
    QTest::newRow("C pulses all clear") << "00101000000";
    QTest::newRow("impossible 100-ft state") << "00000000111";
    // Standard codes below the chart's lowest row.
    QTest::newRow("-1100 ft") << bitsOf(-1100);
    QTest::newRow("-1200 ft") << bitsOf(-1200);
}

void TestRequestCases::codeRefused() {
    QFETCH(QString, bits);

    fixture::MessageCatcher catcher;
    action(*window_, "mnuCodeAlt")->trigger();
    convert(bitsOf(23000));
    QCOMPARE(txt("txtSquawk")->text(), "5020");
    QVERIFY(fixture::regainActivation(*window_));
    typeCode(bits);
    QCOMPARE(fixture::codeString(*window_), bits);
    const Boxes expected = fixture::texts(*window_);
    fixture::clickReQuery(*window_);
    QVERIFY(fixture::regainActivation(*window_));

    QCOMPARE(messagesOf(catcher), QStringList{kCodeMessage});
    const QString wrong = mismatch(fixture::texts(*window_), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(focusName(), "txtD4");
    QCOMPARE(selection("txtD4", *window_), bits[1] + QString(" from 0"));
}

// ---- Sweeps. The entries are set through the boxes (their change handlers
// run) rather than typed, to keep thousands of requests quick.

void TestRequestCases::everyAltitudeGivesItsStandardCode() {
    fixture::MessageCatcher catcher;
    for (int feet = -1000; feet <= 126700; feet += 100) {
        txt("txtAltitude")->setText(QString::number(feet));
        fixture::clickReQuery(*window_);
        Boxes expected;
        expected["txtAltitude"] = QString::number(feet);
        expected["txtSquawk"] = squawkOf(feet);
        setBits(expected, bitsOf(feet));
        const QString wrong = mismatch(fixture::texts(*window_), expected);
        QVERIFY2(wrong.isEmpty(), qPrintable(QString("%1 ft: %2").arg(feet).arg(wrong)));
        QVERIFY2(catcher.messages.isEmpty(),
                 qPrintable(QString("%1 ft: %2").arg(feet).arg(messagesOf(catcher).join(", "))));
    }
}

void TestRequestCases::everyCodeGivesItsStandardAltitude() {
    fixture::MessageCatcher catcher;
    action(*window_, "mnuCodeAlt")->trigger();
    int found = 0;
    for (int value = 0; value < 2048; ++value) {
        const QString bits = QString::number(value, 2).rightJustified(11, '0');
        for (qsizetype i = 0; i < bits.size(); ++i)
            txt(fixture::kCodeStringBoxes[i])->setText(bits[i]);
        Boxes expected = fixture::texts(*window_);
        catcher.messages.clear();
        fixture::clickReQuery(*window_);

        const auto standard =
            conversion::StandardAltitude(*conversion::GillhamCode::Parse(bits.toStdString()));
        const bool inChart = standard && *standard >= conversion::kChartBottom;
        if (inChart) {
            expected["txtAltitude"] = QString::number(*standard);
            expected["txtSquawk"] = squawkOf(*standard);
        }
        const QStringList message = inChart ? QStringList() : QStringList{kCodeMessage};
        QVERIFY2(messagesOf(catcher) == message,
                 qPrintable(bits + ": " + mismatch(messagesOf(catcher), message)));
        const QString wrong = mismatch(fixture::texts(*window_), expected);
        QVERIFY2(wrong.isEmpty(), qPrintable(bits + ": " + wrong));
        if (catcher.messages.isEmpty())
            ++found;
        else
            QVERIFY(fixture::regainActivation(*window_));
    }
    QCOMPARE(found, 1278);
}

void TestRequestCases::everySquawkGivesItsStandardAltitude() {
    fixture::MessageCatcher catcher;
    action(*window_, "mnuSquawk")->trigger();
    const auto altitudes = altitudesBySquawk();
    int found = 0;
    for (int value = 0; value < 4096; ++value) {
        const QString squawk = QString::number(value, 8).rightJustified(4, '0');
        txt("txtSquawk")->setText(squawk);
        Boxes expected = fixture::texts(*window_);
        catcher.messages.clear();
        fixture::clickReQuery(*window_);

        const auto standard = altitudes.find(squawk);
        const bool inChart = standard != altitudes.end();
        if (inChart) {
            expected["txtAltitude"] = QString::number(standard->second);
            setBits(expected, bitsOf(standard->second));
        }
        const QStringList message = inChart ? QStringList() : QStringList{squawkMessage(squawk)};
        QVERIFY2(messagesOf(catcher) == message,
                 qPrintable(squawk + ": " + mismatch(messagesOf(catcher), message)));
        const QString wrong = mismatch(fixture::texts(*window_), expected);
        QVERIFY2(wrong.isEmpty(), qPrintable(squawk + ": " + wrong));
        if (catcher.messages.isEmpty())
            ++found;
    }
    QCOMPARE(found, 1278);
}

// ---- A chart that became unreadable after the window loaded

void TestRequestCases::unreadableChartFailsQuietly_data() {
    QTest::addColumn<QString>("mode"); // the menu entry, "" for the start mode
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("altitude"); // what a request shows once the chart is back
    QTest::addColumn<QString>("squawk");
    QTest::addColumn<bool>("rekeyed"); // re-keyed by another program, not the table renamed

    QTest::newRow("altitude, chart table gone") << ""
                                                << "23049"
                                                << "23000"
                                                << "5020" << false;
    QTest::newRow("squawk, chart table gone") << "mnuSquawk"
                                              << "5020"
                                              << "23000"
                                              << "5020" << false;
    QTest::newRow("code, chart table gone") << "mnuCodeAlt" << bitsOf(23000) << "23000"
                                            << "5020" << false;
    QTest::newRow("altitude, database re-keyed") << ""
                                                 << "23049"
                                                 << "23000"
                                                 << "5020" << true;
    QTest::newRow("squawk, database re-keyed") << "mnuSquawk"
                                               << "5020"
                                               << "23000"
                                               << "5020" << true;
}

void TestRequestCases::unreadableChartFailsQuietly() {
    QFETCH(QString, mode);
    QFETCH(QString, entry);
    QFETCH(QString, altitude);
    QFETCH(QString, squawk);
    QFETCH(bool, rekeyed);

    window_.reset();
    ownChart_ = std::make_unique<QTemporaryDir>();
    const store::AppDirectory chart = fixture::makeChart(*ownChart_);
    window_ = fixture::showWindow(chart);
    QVERIFY(window_);
    if (!mode.isEmpty())
        action(*window_, mode)->trigger();
    // The window's connection is open (its load claimed the marker) before
    // the chart changes under it.
    QTRY_VERIFY(fixture::markerIsSet(chart));

    const std::string password = store::ReadChartDatabasePassword(chart);
    if (rekeyed) {
        store::ChangeChartDatabasePassword(chart, password == "qwerty" ? "azerty" : "qwerty");
    } else {
        fixture::execute(chart, "ALTER TABLE tblGillhamChart RENAME TO tblGillhamChartAway");
    }

    fixture::MessageCatcher catcher;
    enter(entry);
    const Boxes before = fixture::texts(*window_);
    fixture::clickReQuery(*window_);
    QCOMPARE(messagesOf(catcher), QStringList());
    const QString wrong = mismatch(fixture::texts(*window_), before);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(focusName(), "cmdReQuery");

    // The chart back, the same window converts again.
    if (rekeyed) {
        store::ChangeChartDatabasePassword(chart, password);
    } else {
        fixture::execute(chart, "ALTER TABLE tblGillhamChartAway RENAME TO tblGillhamChart");
    }
    fixture::clickReQuery(*window_);
    QCOMPARE(messagesOf(catcher), QStringList());
    QCOMPARE(txt("txtAltitude")->text(), altitude);
    QCOMPARE(txt("txtSquawk")->text(), squawk);
    QCOMPARE(fixture::codeString(*window_), bitsOf(23000));
}

QTEST_MAIN(TestRequestCases)
#include "tst_requestcases.moc"
