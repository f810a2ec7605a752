// The floor for the Correspondence Test window opened from the menu: a Qt
// Widgets main window with a menu bar and a line edit, whose Tools menu's
// entry builds and shows an ownerless window of tabs holding as many
// controls of each kind, tab by tab, as that window does (kTabs), with a
// label and a button below the tabs and a button beside them, laid out in
// group boxes and forms by plain Qt, and sized as that window sizes itself.
// What the window shows in its tables and lists as it opens, the floor shows
// too: rows of text of the same shape, the columns sized to them once.
// No chart, no records.
//
// Usage: menu_floor

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <vector>

namespace {

struct TabControls {
    const char* caption;
    int groupBoxes;
    int lineEdits;
    int spinBoxes;
    int comboBoxes;
    int editableComboBoxes; // of the combo boxes
    int buttons;
    int labels; // buddy labels of the fields first, then plain ones
    int tables;
    int lists;
    int tableColumns; // of the first table
    int tableRows;    // shown in the first table as the window opens
    int listItems;    // shown in the first list as the window opens
};

// What the Correspondence Test window holds on each page, counted in the
// built window (its widgets by class, page by page; the line edits inside
// spin boxes and editable combo boxes not counted as line edits); keep in
// step with it whenever a page gains or loses controls. Below the tabs it
// has one label and one button (Finish), beside them one button (Help). The
// Plan page's three decimal spin boxes are counted as spin boxes and its
// check box as a button. As it opens on records with no test, the window
// shows the plan of its default description (33 steps) and the Plan page's
// eight sections; every other table and list is empty.
constexpr std::array<TabControls, 4> kTabs = {{
    {"&1 Plan", 6, 25, 6, 1, 0, 4, 34, 1, 1, 6, 33, 8},
    {"&2 Points", 2, 4, 2, 3, 1, 8, 13, 1, 1, 8, 0, 0},
    {"&3 History", 0, 1, 0, 0, 0, 2, 3, 1, 0, 6, 0, 0},
    {"&4 Static System and Altimeter", 7, 13, 0, 0, 0, 2, 31, 7, 1, 6, 0, 0},
}};
constexpr int kTableColumns = 6;

// A planned step's row as the Plan page's table shows one: number, section,
// where, inHg, hPa, tolerance.
QStringList planRow(int row) {
    static const std::array<const char*, 6> kSections = {"leak",        "scale",    "hysteresis",
                                                         "aftereffect", "friction", "baroscale"};
    const int feet = 1000 * row;
    return {QString::number(row + 1),
            QString::fromLatin1(kSections[static_cast<std::size_t>(row) % kSections.size()]),
            QStringLiteral("%1 ft").arg(feet),
            QString::number(29.921 - 0.001 * feet, 'f', 3),
            QString::number(1013.2 - 0.03 * feet, 'f', 1),
            QStringLiteral("\u00b1%1 ft").arg(20 + 5 * row)};
}

QWidget* tabPage(const TabControls& counts) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    std::vector<QFormLayout*> forms;
    auto* groups = new QHBoxLayout;
    for (int g = 0; g < counts.groupBoxes; ++g) {
        auto* box = new QGroupBox(QStringLiteral("Group &%1").arg(g + 1));
        forms.push_back(new QFormLayout(box));
        groups->addWidget(box);
    }
    if (forms.empty()) {
        forms.push_back(new QFormLayout);
        layout->addLayout(forms.back());
    } else {
        layout->addLayout(groups);
    }
    std::vector<QWidget*> fields;
    fields.reserve(std::size_t(counts.lineEdits) + std::size_t(counts.spinBoxes) +
                   std::size_t(counts.comboBoxes));
    for (int i = 0; i < counts.lineEdits; ++i)
        fields.push_back(new QLineEdit);
    for (int i = 0; i < counts.spinBoxes; ++i) {
        auto* spin = new QSpinBox;
        spin->setRange(-1000, 126700);
        spin->setSuffix(QStringLiteral(" ft"));
        fields.push_back(spin);
    }
    for (int i = 0; i < counts.comboBoxes; ++i) {
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("altitude"), QStringLiteral("squawk"),
                         QStringLiteral("code"), QStringLiteral("pulses"), QStringLiteral("modes"),
                         QStringLiteral("serial")});
        combo->setEditable(i < counts.editableComboBoxes);
        fields.push_back(combo);
    }
    const auto buddies = std::min<std::size_t>(fields.size(), std::size_t(counts.labels));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        QFormLayout* form = forms[i % forms.size()];
        if (i < buddies)
            form->addRow(QStringLiteral("Field &%1:").arg(i + 1), fields[i]);
        else
            form->addRow(fields[i]);
    }
    for (int i = 0; i < counts.tables; ++i) {
        const int columns = i == 0 ? counts.tableColumns : kTableColumns;
        auto* table = new QTableWidget(0, columns);
        QStringList headings;
        for (int c = 0; c < columns; ++c)
            headings << QStringLiteral("Column %1").arg(c + 1);
        table->setHorizontalHeaderLabels(headings);
        if (i == 0 && counts.tableRows > 0) {
            table->setRowCount(counts.tableRows);
            for (int row = 0; row < counts.tableRows; ++row) {
                const QStringList cells = planRow(row);
                for (int c = 0; c < columns && c < cells.size(); ++c)
                    table->setItem(row, c, new QTableWidgetItem(cells[c]));
            }
            table->resizeColumnsToContents();
        }
        layout->addWidget(table);
    }
    for (int i = 0; i < counts.lists; ++i) {
        auto* list = new QListWidget;
        for (int item = 0; i == 0 && item < counts.listItems; ++item) {
            auto* entry = new QListWidgetItem(
                QStringLiteral("section %1: what it tests").arg(item + 1), list);
            entry->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            entry->setCheckState(Qt::Checked);
        }
        layout->addWidget(list);
    }
    for (int i = static_cast<int>(buddies); i < counts.labels; ++i)
        layout->addWidget(new QLabel(QStringLiteral("A line of status text %1").arg(i + 1)));
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < counts.buttons; ++i)
        buttons->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i + 1)));
    layout->addLayout(buttons);
    return page;
}

void showTabbedWindow() {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Correspondence Test Floor"));
    auto* tabs = new QTabWidget(window);
    for (const TabControls& counts : kTabs)
        tabs->addTab(tabPage(counts), QString::fromLatin1(counts.caption));
    tabs->setCornerWidget(new QPushButton(QStringLiteral("Help (F1)")));
    auto* below = new QHBoxLayout;
    below->addWidget(new QLabel(QStringLiteral("No result yet.")), 1);
    below->addWidget(new QPushButton(QStringLiteral("&Finish")));
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(tabs, 1);
    layout->addLayout(below);
    // As the window sizes itself: at least 1000 x 700, as wide as the screen
    // allows up to 1180 and as tall up to 760, less room for a frame.
    window->resize(1000, 700);
    if (const QScreen* screen = window->screen()) {
        const QRect room = screen->availableGeometry();
        window->resize(std::max(1000, std::min(1180, room.width() - 40)),
                       std::max(700, std::min(760, room.height() - 40)));
    }
    window->show();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Menu Floor"));
    main.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    main.menuBar()
        ->addMenu(QStringLiteral("&Tools"))
        ->addAction(QStringLiteral("Correspondence &Test"), &showTabbedWindow);
    main.setCentralWidget(new QLineEdit(QStringLiteral("23000")));
    main.resize(535, 344);
    main.show();
    return QApplication::exec();
}
