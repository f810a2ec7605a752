#pragma once

// The Serial Encoder window. Its port, once opened at the format's baud rate,
// feeds a MessageReader of brannex_serial: every message it gives shows at
// once as a large altitude with its verdict and temperature, and a good one
// goes through the chart's own lookup (ChartLookup) to its code and squawk,
// drawn as the eleven lines (PulseDiagram). What the technician types as the
// parallel side's reading is read as the line check reads readings and
// compared with that code; on disagreement the window offers the Encoder Line
// Check with the observation filled in. The Simulate tab writes messages on
// the same port at a fixed rate, as an encoder would. Modeless, ownerless,
// one instance.

#include "conversion/chartlookup.h"
#include "serial/serialformat.h"
#include "serial/serialport.h"
#include "serial/serialprofile.h"

#include <QString>
#include <QTime>
#include <QWidget>

#include <memory>
#include <optional>

class PulseDiagram;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;

class frmSerialEncoder : public QWidget {
    Q_OBJECT

public:
    // Reads the chart from the application directory.
    explicit frmSerialEncoder(QWidget* parent = nullptr);
    // Reads the chart of `appDir`.
    explicit frmSerialEncoder(const store::AppDirectory& appDir, QWidget* parent = nullptr);
    ~frmSerialEncoder() override;

    // The messages the list keeps, newest last.
    static constexpr int kLogLength = 200;

private:
    void buildWindow();
    QWidget* buildMonitorTab();
    QWidget* buildSimulateTab();
    void loadChart(const store::AppDirectory& appDir);
    void fillPorts();
    std::optional<serial::Format> selectedFormat() const;

    void cboFormat_Changed();
    void cmdOpen_Click();
    void closePort(const QString& why);
    void Port_ReadyRead();
    void showMessage(const serial::Message& message);
    void showStale();
    void compare();
    void cmdLineCheck_Click();
    void cmdStart_Click();
    void cmdStop_Click();
    void sendNext();

    // The chart, read once; nothing when it could not be read.
    std::optional<conversion::ChartLookup> lookup_;
    QString chartError_;
    std::unique_ptr<serial::Port> port_;
    std::unique_ptr<serial::MessageReader> reader_;
    std::optional<conversion::ChartCode> serialCode_;
    // When the last message came, for the stale display.
    QTime lastMessageAt_;

    struct Sending {
        serial::Format format = serial::Format::Garmin;
        serial::Profile profile;
        std::optional<serial::Status> status;
        int temperature = 0;
        double rate = 1.0;
        long next = 0;
        long last = 0; // 0: until stopped
    };
    std::optional<Sending> sending_;

    QComboBox* cboPort = nullptr;
    QComboBox* cboFormat = nullptr;
    QSpinBox* spnBaud = nullptr;
    // How long without a message before the display goes stale.
    QDoubleSpinBox* spnTimeout = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdOpen = nullptr;
    QTabWidget* tabPages = nullptr;
    QLabel* lblPortStatus = nullptr;

    QLabel* lblAltitude = nullptr;
    QLabel* lblVerdict = nullptr;
    QLabel* lblTemperature = nullptr;
    QLabel* lblCode = nullptr;
    PulseDiagram* picPulses = nullptr;
    QLineEdit* txtParallel = nullptr;
    QLabel* lblCompare = nullptr;
    QPushButton* cmdLineCheck = nullptr;
    QListWidget* lstMessages = nullptr;
    QTimer* tmrStale = nullptr;

    QSpinBox* spnAltitude = nullptr;
    QSpinBox* spnTemperature = nullptr;
    QComboBox* cboStatus = nullptr;
    QCheckBox* chkProfile = nullptr;
    QSpinBox* spnProfileTo = nullptr;
    QSpinBox* spnFeetPerMinute = nullptr;
    QDoubleSpinBox* spnRate = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdStop = nullptr;
    QLabel* lblSent = nullptr;
    QTimer* tmrSend = nullptr;
};
