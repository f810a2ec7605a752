#pragma once

// Every window of the program as a row of a test table, each built as the
// program builds it, on a chart of the fixture (or none, where the row says
// so), and shown. Rows name a window and, after a comma, its page or the
// state it is put in.

#include "a429window/frmA429Word.h"
#include "auxwindows/frmA429Help.h"
#include "auxwindows/frmAbout.h"
#include "auxwindows/frmAboutDialog.h"
#include "auxwindows/frmModeSHelp.h"
#include "chartfixture.h"
#include "conversionwindow/frmGryDec.h"
#include "corrtest/records.h"
#include "corrtestwindow/frmCorrTest.h"
#include "linecheck/linechart.h"
#include "linecheckwindow/frmLineCheck.h"
#include "modeswindow/frmModeS.h"
#include "reportwindow/frmReportPreview.h"
#include "serialwindow/frmSerialEncoder.h"
#include "testheader.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace windowtable {

inline const QStringList& AllRows() {
    static const QStringList rows = {
        "conversion, Altitude To Code", "conversion, Squawk to Altitude",
        "conversion, Code to Altitude", "conversion, no chart", "About", "help", "Mode S help",
        "report preview", "line check", "Mode S", "Mode S, 130000 ft", "serial encoder, Monitor",
        "serial encoder, Simulate", "ARINC 429 word", "ARINC 429 help", "correspondence test, Plan",
        "correspondence test, Plan, 60000 ft pressurized with a barometric scale",
        "correspondence test, Points", "correspondence test, History",
        "correspondence test, Static System and Altimeter",
        // Last: it leaves its test in the records.
        "correspondence test, Static System and Altimeter, open"};
    return rows;
}

inline void TriggerAction(QWidget& window, const char* name) {
    auto* action = window.findChild<QAction*>(QLatin1String(name));
    QVERIFY(action);
    action->trigger();
}

inline void SetPage(QWidget& window, int index) {
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabPages"));
    QVERIFY(tabs);
    tabs->setCurrentIndex(index);
}

// The window of `row`, shown and exposed, in the state the row names; null
// (and the test failed) when it could not be.
inline std::unique_ptr<QWidget> Show(const QString& row, const QTemporaryDir& chartDir,
                                     const QTemporaryDir& emptyDir) {
    const store::AppDirectory chart = fixture::appDir(chartDir);
    std::unique_ptr<QWidget> shown;
    std::function<void()> after;
    if (row.startsWith(QLatin1String("conversion"))) {
        auto conversion = std::make_unique<frmGryDec>(
            row.endsWith(QLatin1String("no chart")) ? fixture::appDir(emptyDir) : chart);
        frmGryDec* raw = conversion.get();
        after = [raw, row] {
            if (row.endsWith(QLatin1String("Squawk to Altitude")))
                TriggerAction(*raw, "mnuSquawk");
            else if (row.endsWith(QLatin1String("Code to Altitude")))
                TriggerAction(*raw, "mnuCodeAlt");
            QTRY_VERIFY_WITH_TIMEOUT(raw->chartLoaded(), 10000);
        };
        shown = std::move(conversion);
    } else if (row == QLatin1String("About")) {
        shown = std::make_unique<frmAbout>();
    } else if (row == QLatin1String("help")) {
        shown = std::make_unique<frmAboutDialog>();
    } else if (row == QLatin1String("Mode S help")) {
        shown = std::make_unique<frmModeSHelp>();
    } else if (row == QLatin1String("report preview")) {
        shown = std::make_unique<frmReportPreview>(chartDir.path().toStdString());
    } else if (row == QLatin1String("line check")) {
        shown = std::make_unique<frmLineCheck>(linecheck::LoadChart(chart));
    } else if (row.startsWith(QLatin1String("Mode S"))) {
        auto modes = std::make_unique<frmModeS>();
        frmModeS* raw = modes.get();
        if (row.endsWith(QLatin1String(" ft")))
            after = [raw, row] {
                auto* altitude = raw->findChild<QLineEdit*>(QStringLiteral("txtAltitude"));
                QVERIFY(altitude);
                altitude->setText(row.section(QLatin1Char(' '), 2, 2));
            };
        shown = std::move(modes);
    } else if (row == QLatin1String("ARINC 429 word")) {
        shown = std::make_unique<frmA429Word>(chart);
    } else if (row == QLatin1String("ARINC 429 help")) {
        shown = std::make_unique<frmA429Help>();
    } else if (row.startsWith(QLatin1String("correspondence test"))) {
        const bool open = row.endsWith(QLatin1String(", open"));
        if (open) {
            // Every section that applies to 20,000 ft with a barometric
            // range, the longest words of each, and a step of each kind.
            corrtest::TestHeader header = fixture::testHeader("N123AB", 20000);
            header.system.sections = {};
            header.system.baroLowest = 2810;
            header.system.baroHighest = 3100;
            corrtest::RecordStore records(chart);
            const std::int64_t id = records.start(header);
            corrtest::StepEntry leak{corrtest::Section::Leak, {}, {}, 1000, 950};
            corrtest::StepEntry baro{corrtest::Section::BaroScale, {}, 2810, -1720, {}};
            records.recordStep(id, leak);
            records.recordStep(id, baro);
        }
        auto corr = std::make_unique<frmCorrTest>(chart);
        frmCorrTest* raw = corr.get();
        const int page = row.contains(QLatin1String(", Plan"))    ? frmCorrTest::PagePlan
                         : row.endsWith(QLatin1String("Points"))  ? frmCorrTest::PagePoints
                         : row.endsWith(QLatin1String("History")) ? frmCorrTest::PageHistory
                                                                  : frmCorrTest::PageSections;
        SetPage(*corr, page);
        if (open)
            after = [raw] {
                SetPage(*raw, frmCorrTest::PageHistory);
                raw->findChild<QTableWidget*>(QStringLiteral("grdHistory"))->selectRow(0);
                raw->findChild<QPushButton*>(QStringLiteral("cmdOpenTest"))->click();
                QVERIFY(raw->testId());
                SetPage(*raw, frmCorrTest::PageSections);
                // The barometric scale's page, whose words are the longest.
                auto* list = raw->findChild<QListWidget*>(QStringLiteral("lstSectionStates"));
                QVERIFY(list);
                QVERIFY(list->count() == 7);
                list->setCurrentRow(6);
            };
        // The whole check's description with the plan's longest words: the
        // altimeter's sections left out with their reasons beside the static
        // system's and the barometric scale's steps.
        if (row.contains(QLatin1String(" ft "))) {
            after = [raw, row] {
                auto* maximum = raw->findChild<QSpinBox*>(QStringLiteral("spnMaximum"));
                auto* pressurized = raw->findChild<QCheckBox*>(QStringLiteral("chkPressurized"));
                auto* differential =
                    raw->findChild<QDoubleSpinBox*>(QStringLiteral("spnCabinDifferential"));
                auto* lowest = raw->findChild<QDoubleSpinBox*>(QStringLiteral("spnBaroLowest"));
                auto* highest = raw->findChild<QDoubleSpinBox*>(QStringLiteral("spnBaroHighest"));
                auto* propose = raw->findChild<QPushButton*>(QStringLiteral("cmdPropose"));
                QVERIFY(maximum && pressurized && differential && lowest && highest && propose);
                maximum->setValue(row.section(QLatin1Char(' '), 3, 3).toInt());
                pressurized->setChecked(true);
                differential->setValue(8.6);
                lowest->setValue(28.1);
                highest->setValue(30.99);
                propose->click();
                // The page lays itself out again before it is drawn.
                QTest::qWait(50);
            };
        }
        shown = std::move(corr);
    } else if (row.startsWith(QLatin1String("serial encoder"))) {
        shown = std::make_unique<frmSerialEncoder>(chart);
        SetPage(*shown, row.endsWith(QLatin1String("Simulate")) ? 1 : 0);
    } else {
        QTest::qFail(qPrintable(QStringLiteral("no window for the row '%1'").arg(row)), __FILE__,
                     __LINE__);
        return nullptr;
    }
    if (QTest::currentTestFailed())
        return nullptr;
    shown->show();
    if (!QTest::qWaitForWindowExposed(shown.get())) {
        QTest::qFail("the window was never exposed", __FILE__, __LINE__);
        return nullptr;
    }
    if (after)
        after();
    if (QTest::currentTestFailed())
        return nullptr;
    return shown;
}

} // namespace windowtable
