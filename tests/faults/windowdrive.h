#pragma once

// The conversion window as the fault tests use it: one conversion in each
// mode, typed and clicked as a person would, and what the boxes show after.

#include "faultfixture.h"
#include "windowfixture.h"

#include <QPushButton>

#include <array>

namespace faults {

struct ModeResult {
    QString altitude;
    QString squawk;
    QString code; // D2 D4 A1 A2 A4 B1 B2 B4 C1 C2 C4
    friend bool operator==(const ModeResult&, const ModeResult&) = default;
};

// For QCOMPARE's message.
inline char* toString(const ModeResult& result) {
    return qstrdup(qPrintable(QStringLiteral("altitude '%1', squawk '%2', code '%3'")
                                  .arg(result.altitude, result.squawk, result.code)));
}

inline QString codeShown(const QWidget& window) {
    QString code;
    for (const char* name : {"txtD2", "txtD4", "txtA1", "txtA2", "txtA4", "txtB1", "txtB2", "txtB4",
                             "txtC1", "txtC2", "txtC4"})
        code += fixture::box(window, name)->text();
    return code;
}

inline ModeResult clickReQuery(frmGryDec& window) {
    QTest::mouseClick(window.findChild<QPushButton*>("cmdReQuery"), Qt::LeftButton);
    return {fixture::box(window, "txtAltitude")->text(), fixture::box(window, "txtSquawk")->text(),
            codeShown(window)};
}

// 23049 ft in "Altitude To Code", 5020 in "Squawk to Altitude", and A1 A4 C2
// set in "Code to Altitude": all three name 23000 ft.
inline std::array<ModeResult, 3> convertInEveryMode(frmGryDec& window) {
    std::array<ModeResult, 3> results;
    fixture::box(window, "txtAltitude")->setFocus();
    QTest::keyClicks(fixture::box(window, "txtAltitude"), "23049");
    results[0] = clickReQuery(window);

    fixture::action(window, "mnuSquawk")->trigger();
    QTest::keyClicks(fixture::box(window, "txtSquawk"), "5020");
    results[1] = clickReQuery(window);

    fixture::action(window, "mnuCodeAlt")->trigger();
    for (const char* name : {"txtA1", "txtA4", "txtC2"}) {
        fixture::box(window, name)->setFocus();
        QTest::keyClick(fixture::box(window, name), Qt::Key_1);
    }
    results[2] = clickReQuery(window);
    return results;
}

inline const std::array<ModeResult, 3> kConverted = {{
    {"23000", "5020", "00101000010"},
    {"23000", "5020", "00101000010"},
    {"23000", "5020", "00101000010"},
}};

// A request that ends quietly writes nothing: each mode keeps what was typed.
inline const std::array<ModeResult, 3> kNothingConverted = {{
    {"23049", "", "00000000000"},
    {"", "5020", "00000000000"},
    {"", "", "00101000010"},
}};

// Waits for the window's load, queued after its first paint.
inline bool waitForLoad(const frmGryDec& window) {
    return QTest::qWaitFor([&] { return window.chartLoaded(); }, kPatienceMs);
}

// A window on `appDir` takes the free marker with its load and gives it back
// as it closes.
inline bool windowTakesAndGivesBackTheMarker(const store::AppDirectory& appDir) {
    auto window = fixture::showWindow(appDir);
    if (!window || !waitForLoad(*window) || readFileState(appDir).marker != 1)
        return false;
    return window->close() && readFileState(appDir).marker == 0;
}

} // namespace faults
