#pragma once

// The Mode S Altitude window. An altitude typed into txtAltitude is shown as
// its AC13 field for Q=1 and for Q=0 and its AC12 field (BitCells rows, each
// with its decode), read as the conversion window reads an altitude: the
// Gillham form takes the nearest 100 ft, the 25 ft form the nearest 25 ft.
// A message pasted into txtMessage is decoded through brannex_modes and
// shown as its format, address, CRC verdict and field. A toggled bit decodes
// at once: in an altitude row that row's field, in the message row the
// message itself, rewritten with its parity made again. The window
// remembers, for as long as it lives, the addresses its messages proved, and
// says of each address-parity reply whether one of them confirms its
// address. Modeless, ownerless, one instance.

#include "modes/confirmedaddresses.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace toolkit {
class BitCells;
}

class frmModeS : public QWidget {
    Q_OBJECT

public:
    explicit frmModeS(QWidget* parent = nullptr);

private:
    void buildWindow();
    void txtAltitude_Change();
    void txtMessage_Change();
    void bitsMessage_Toggled(std::uint16_t value);
    void showFieldDecode(const toolkit::BitCells* row, QLabel* label);

    QLineEdit* txtAltitude = nullptr;
    QLabel* lblAltitudeStatus = nullptr;
    toolkit::BitCells* bitsAc13Q1 = nullptr;
    toolkit::BitCells* bitsAc13Q0 = nullptr;
    toolkit::BitCells* bitsAc12 = nullptr;
    QLabel* lblAc13Q1 = nullptr;
    QLabel* lblAc13Q0 = nullptr;
    QLabel* lblAc12 = nullptr;

    QLineEdit* txtMessage = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* lblCrc = nullptr;
    toolkit::BitCells* bitsMessage = nullptr;
    QLabel* lblMessageField = nullptr;
    QPushButton* cmdHelp = nullptr;

    modes::ConfirmedAddresses confirmedAddresses;
};
