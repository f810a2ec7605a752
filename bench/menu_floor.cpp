// The floor for the Correspondence Test window opened from the menu: a Qt
// Widgets main window with a menu bar and a line edit, whose Tools menu's
// entry builds and shows an ownerless window of three tabs holding as many
// controls of each kind as that window does, laid out in group boxes and
// forms by plain Qt: the first tab 7 group boxes of 36 labelled line edits,
// 5 spin boxes, 4 combo boxes, 15 buttons and 3 more labels; the second two
// tables with header rows; the third a list. No chart, no records.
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
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace {

QWidget* planTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    constexpr int kGroups = 7;
    constexpr int kEdits = 36;
    constexpr int kSpins = 5;
    constexpr int kCombos = 4;
    std::array<QFormLayout*, kGroups> forms{};
    auto* grid = new QHBoxLayout;
    for (int g = 0; g < kGroups; ++g) {
        auto* box = new QGroupBox(QStringLiteral("Group &%1").arg(g + 1));
        forms[g] = new QFormLayout(box);
        grid->addWidget(box);
    }
    layout->addLayout(grid);
    for (int i = 0; i < kEdits; ++i)
        forms[i % kGroups]->addRow(QStringLiteral("Field %1:").arg(i + 1), new QLineEdit);
    for (int i = 0; i < kSpins; ++i) {
        auto* spin = new QSpinBox;
        spin->setRange(-1000, 126700);
        forms[i % kGroups]->addRow(QStringLiteral("Value %1:").arg(i + 1), spin);
    }
    for (int i = 0; i < kCombos; ++i) {
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("altitude"), QStringLiteral("squawk"),
                         QStringLiteral("code"), QStringLiteral("pulses"), QStringLiteral("modes"),
                         QStringLiteral("serial")});
        forms[i % kGroups]->addRow(QStringLiteral("Choice %1:").arg(i + 1), combo);
    }
    for (int i = 0; i < 3; ++i)
        layout->addWidget(new QLabel(QStringLiteral("A line of status text %1").arg(i + 1)));
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 15; ++i)
        buttons->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i + 1)));
    layout->addLayout(buttons);
    return page;
}

QWidget* pointsTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* points = new QTableWidget(0, 8);
    points->setHorizontalHeaderLabels({QStringLiteral("Step"), QStringLiteral("Set"),
                                       QStringLiteral("Altimeter"), QStringLiteral("Form"),
                                       QStringLiteral("Reading"), QStringLiteral("Decoded"),
                                       QStringLiteral("Difference"), QStringLiteral("Verdict")});
    auto* transitions = new QTableWidget(0, 3);
    transitions->setHorizontalHeaderLabels(
        {QStringLiteral("From"), QStringLiteral("Climbing"), QStringLiteral("Descending")});
    layout->addWidget(points);
    layout->addWidget(transitions);
    return page;
}

void showTabbedWindow() {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Correspondence Test Floor"));
    auto* tabs = new QTabWidget(window);
    tabs->addTab(planTab(), QStringLiteral("&1 Plan"));
    tabs->addTab(pointsTab(), QStringLiteral("&2 Points"));
    tabs->addTab(new QListWidget, QStringLiteral("&3 History"));
    (new QVBoxLayout(window))->addWidget(tabs);
    window->resize(940, 640);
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
