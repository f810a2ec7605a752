// The floor for the Correspondence Test window opened from the menu: a Qt
// Widgets main window with a menu bar and a line edit, whose Tools menu's
// entry builds and shows an ownerless window of tabs holding as many
// controls of each kind, tab by tab, as that window does (kTabs), with a
// label and a button below the tabs and a button beside them, laid out in
// group boxes and forms by plain Qt, and sized as that window sizes itself.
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
};

// What the Correspondence Test window holds on each page, counted in the
// built window (its widgets by class, page by page; the line edits inside
// spin boxes and editable combo boxes not counted as line edits); keep in
// step with it whenever a page gains or loses controls. Below the tabs it
// has one label and one button (Finish), beside them one button (Help). The
// Plan page's three decimal spin boxes are counted as spin boxes and its
// check box as a button.
constexpr std::array<TabControls, 4> kTabs = {{
    {"&1 Plan", 6, 25, 6, 1, 0, 4, 34, 1, 1},
    {"&2 Points", 2, 4, 2, 3, 1, 8, 13, 1, 1},
    {"&3 History", 0, 1, 0, 0, 0, 2, 3, 1, 0},
    {"&4 Static System and Altimeter", 7, 13, 0, 0, 0, 2, 31, 7, 1},
}};
constexpr int kTableColumns = 6;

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
        auto* table = new QTableWidget(0, kTableColumns);
        QStringList headings;
        for (int c = 0; c < kTableColumns; ++c)
            headings << QStringLiteral("Column %1").arg(c + 1);
        table->setHorizontalHeaderLabels(headings);
        layout->addWidget(table);
    }
    for (int i = 0; i < counts.lists; ++i)
        layout->addWidget(new QListWidget);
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
