#pragma once

// frmGryDec, the conversion window: the program's main and start-up window.
//
// How it fits together:
// - frmGryDec owns the controls, the menus, the mode byte `bytMode` and the
//   window's database state `store::ChartWindowState` (cnChart, rsChart,
//   bolMarkerOwner). Its load runs the "Altitude To Code" mode and claims the
//   in-use marker; its unload gives the marker back.
// - The claim (opening and keying cnChart, then the marker) runs in a
//   ChartLoad, on a worker thread started before the controls are built and
//   let go once the window has been drawn, so the key derivation does not
//   hold up the first paint. The window takes the result over the first time
//   it needs the chart: a request, the chart filling, the report preview or
//   the unload. Until then nothing reads it.
// - The three mode procedures set the menus, titles and button caption, run
//   ResetFields, set `bytMode` and give every box its colour, lock, tab stop
//   and tab position. Tab positions live in a toolkit::TabOrderModel over all
//   the window's controls, labels included, and are then applied to Qt's
//   focus chain.
// - The eleven code bit boxes hold themselves to "0" or "1" through their
//   change handler and, in "Code to Altitude", keep their digit selected
//   through their focus routine.
// - cmdReQuery hands the boxes to conversion::RunConversionRequest through a
//   WindowConversionView, which writes through the toolkit boxes so their
//   change handlers run, and shows the request's messages.
// - The File, Tools and Help menus open the auxiliary windows, each modeless
//   and without an owner, so they may outlive this window. Each entry comes
//   from addWindowEntry with a toolkit::ShowSingleWindow opener: the window
//   is built on its first opening, raised when opened again, and deleted with
//   its resources when closed.

#include "chartload.h"
#include "chartstore.h"

#include "appinfo.h"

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
    // Whether the chart's load has been handed to the window yet.
    bool chartTakenOver() const { return chartLoad_->takenOver(); }
    // Whether the chart's load has been let go (see ChartLoad).
    bool chartLoadBegun() const { return chartLoad_->begun(); }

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

    void Form_Load();
    // Waits for the chart's load and takes its state over; the first use of
    // the chart calls this, later calls return at once.
    void takeOverChart();
    void Form_Unload();
    void mnuAltCode_Click();
    void mnuSquawk_Click();
    void mnuCodeAlt_Click();
    void cmdReQuery_Click();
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
    store::ChartWindowState chart_;
    // Started first of all, so the chart opens while the window is built.
    std::unique_ptr<ChartLoad> chartLoad_;
    std::uint8_t bytMode = 0;
    bool unloaded_ = false;
    bool shownBefore_ = false;
    bool paintedBefore_ = false;
    std::unique_ptr<toolkit::TabOrderModel> tabOrder_;

    QLabel* lblTitle = nullptr;
    QLabel* lblTitle02 = nullptr;
    toolkit::TextBox* txtAltitude = nullptr;
    toolkit::TextBox* txtSquawk = nullptr;
    toolkit::TextBox* txtD1 = nullptr;
    // The twelve bit boxes left to right, as the pulses are written: A1 A2 A4
    // B1 B2 B4 C1 C2 C4 D1 D2 D4.
    std::array<toolkit::TextBox*, 12> bitRow_{};
    // The eleven of them with handlers, all but D1, in the same order.
    std::array<CodeBitBox, 11> codeBits_;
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
