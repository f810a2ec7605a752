#pragma once

// frmGryDec, the conversion window: the program's main and start-up window.
//
// How it fits together:
// - frmGryDec owns the controls, the menus, the mode byte `bytMode` and the
//   window's hold on the chart `store::WindowChart` (cnChart,
//   bolMarkerOwner); each request's recordset lives inside the request.
//   Its load runs the "Altitude To Code" mode and claims the in-use marker;
//   its unload gives the marker back.
// - The claim (opening and keying cnChart, then the marker) is queued
//   after the window's first paint, so the key derivation does not hold up
//   the first sight of the window; the first use of the chart (a request,
//   the chart filling, the report preview, the unload) runs it at once if
//   it has not run yet. Nothing reads the chart before it. A chart it
//   cannot open or read is named, with what to do, in one line below the
//   boxes (lblChartProblem); no message box, and the menus stay usable.
// - The three mode procedures set the menus, titles and button caption, run
//   ResetFields, set `bytMode` and give every box its colour, lock, tab stop
//   and tab position. Tab positions live in a toolkit::TabOrderModel over all
//   the window's controls, labels included, and are then applied to Qt's
//   focus chain.
// - The eleven code bit boxes hold themselves to "0" or "1" through their
//   change handler and, in "Code to Altitude", keep their digit selected
//   through their focus routine.
// - cmdReQuery hands the mode's entry to conversion::RunConversionRequest and
//   shows the result it returns: written through the toolkit boxes, so their
//   change handlers run, and the request's messages in modal message boxes.
// - The File, Tools and Help menus open the auxiliary windows, each modeless
//   and without an owner, so they may outlive this window. Each entry comes
//   from addWindowEntry with a toolkit::ShowSingleWindow opener: the window
//   is built on its first opening, raised when opened again, and deleted with
//   its resources when closed.

#include "conversion/conversionrequest.h"
#include "store/chartstore.h"

#include "toolkit/appinfo.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace toolkit {
class TextBox;
class TabOrderModel;
} // namespace toolkit

class frmGryDec : public QMainWindow {
    Q_OBJECT

public:
    // `appDir` is where the chart database and its settings are found.
    explicit frmGryDec(store::AppDirectory appDir = toolkit::ApplicationDirectoryPath());
    ~frmGryDec() override;

    std::uint8_t mode() const { return bytMode; }
    // Whether the load's claim of the chart has run.
    bool chartLoaded() const { return chartLoaded_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct CodeBitBox {
        toolkit::TextBox* box = nullptr;
        // The digit the box held after its last change run, given back when
        // an edit leaves a text that is no number.
        std::string digit = "0";
    };

    void buildControls();
    void buildMenus();
    // A menu entry that opens a modeless single-instance window through `open`.
    QAction* addWindowEntry(QMenu* menu, const char* name, const QString& caption,
                            const std::function<void()>& open);
    void placeWindow();
    // The Correspondence Test window, on the chart this window holds.
    void showCorrespondenceTest();

    void Form_Load();
    // The load's claim of the chart, once: queued after the first paint, or
    // run by the first use of the chart if that comes first.
    void loadChart();
    // Names the chart and what to do when it cannot be read, below the boxes.
    void showChartProblem(const QString& reason);
    // An open chart still needs its table and rows.
    void checkChartRows();
    void Form_Unload();
    void mnuAltCode_Click();
    void mnuSquawk_Click();
    void mnuCodeAlt_Click();
    void cmdReQuery_Click();
    void showResult(const conversion::RequestResult& result);
    void cmdUpdate_Click();
    void ResetFields();
    void CodeBit_Change(CodeBitBox& bit);
    void CodeBit_GotFocus(CodeBitBox& bit);

    void beginMode(QAction* enableFirst, QAction* enableSecond, QAction* own, const QString& title,
                   const QString& caption);
    void setBitRowAsResults(bool locked);
    void setTitle(const QString& title);
    void setBox(toolkit::TextBox* box, const QColor& colour, bool locked, bool tabStop);
    void setD1(const QColor& colour);
    void setTabPosition(const QWidget* control, int position);

    const store::AppDirectory appDir_;
    store::WindowChart chart_;
    bool chartLoaded_ = false;
    std::uint8_t bytMode = 0;
    bool unloaded_ = false;
    bool shownBefore_ = false;
    bool paintedBefore_ = false;
    std::unique_ptr<toolkit::TabOrderModel> tabOrder_;

    QLabel* lblTitle = nullptr;
    QLabel* lblTitle02 = nullptr;
    QLabel* lblChartProblem = nullptr;
    toolkit::TextBox* txtAltitude = nullptr;
    toolkit::TextBox* txtSquawk = nullptr;
    toolkit::TextBox* txtD1 = nullptr;
    // The twelve bit boxes left to right, as the pulses are written: A1 A2 A4
    // B1 B2 B4 C1 C2 C4 D1 D2 D4.
    std::array<toolkit::TextBox*, 12> bitRow_{};
    // The eleven of them with handlers, all but D1, in the same order.
    std::array<CodeBitBox, 11> codeBits_;
    // The same boxes by conversion::Pulse.
    std::array<toolkit::TextBox*, conversion::kPulseCount> pulseBoxes_{};
    QPushButton* cmdReQuery = nullptr;
    QPushButton* cmdUpdate = nullptr;

    QAction* mnuPrintPreview = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuAltCode = nullptr;
    QAction* mnuSquawk = nullptr;
    QAction* mnuCodeAlt = nullptr;
    QAction* mnuAboutGrayCode = nullptr;
    QAction* mnuDeveloped = nullptr;
    QAction* mnuLineCheck = nullptr;
    QAction* mnuModeS = nullptr;
};
