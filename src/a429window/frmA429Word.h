#pragma once

// The ARINC 429 Word window. A word typed into txtWord (0x and eight hex
// digits, 32 bits, or LABEL:SDI:DATA:SSM:P) is drawn as six rows of bit
// cells, one per field from bit 32 down (parity, SSM, sign, data, SDI,
// label), and decoded through brannex_a429: its fields, the parity verdict
// and the altitude, with the chart row a label 203 altitude rounds to. A
// toggled cell rewrites the word and decodes it at once. An altitude typed
// into txtAltitude, with the label, SDI and SSM chosen, is encoded into the
// word. Modeless, ownerless, one instance.

#include "store/chartstore.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace conversion {
class ChartLookup;
}
namespace toolkit {
class BitCells;
}

class frmA429Word : public QWidget {
    Q_OBJECT

public:
    explicit frmA429Word(QWidget* parent = nullptr);
    explicit frmA429Word(const store::AppDirectory& appDir, QWidget* parent = nullptr);
    ~frmA429Word() override;

private:
    struct Field {
        toolkit::BitCells* cells;
        int lowBit; // the field's lowest bit, numbered from 1
        int width;
    };

    void buildWindow();
    void loadChart(const store::AppDirectory& appDir);
    void txtWord_Change();
    void cells_Toggled();
    void encode();
    void showWord(std::uint32_t word);
    void clearWord();

    QLineEdit* txtWord = nullptr;
    QLabel* lblWordStatus = nullptr;
    std::array<Field, 6> fields_{};
    QLabel* lblDecode = nullptr;
    QLabel* lblChartRow = nullptr;

    QLineEdit* txtAltitude = nullptr;
    QComboBox* cboLabel = nullptr;
    QComboBox* cboSdi = nullptr;
    QComboBox* cboSsm = nullptr;
    QLabel* lblEncodeStatus = nullptr;
    QPushButton* cmdHelp = nullptr;

    std::unique_ptr<conversion::ChartLookup> chart_;
    QString chartError_;
};
