// Every text a window draws in a label, button, check box, group box title,
// tab, list or table item or title bar fits the rectangle it is drawn in,
// measured with the widget's own font. Run once at 96 DPI and once with QT_SCALE_FACTOR=2.
//
// The windows ask for their face by name, so the application font is set
// as the program sets it before any window is built.

#include "toolkit/windowfont.h"
#include "windowtable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The text as drawn when '&' marks a mnemonic: "&&" is one '&', a lone '&' is gone.
QString withoutMnemonics(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// How far right a line's ink reaches, with one pixel to spare: a glyph's
// ink may pass its advance ("e" at the end of "Temperature"), and a hinting
// rasteriser, as on an X server, may draw it a pixel further still.
int inkWidth(const QFont& font, const QString& line) {
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(line);
    return qCeil(ink.right()) + 1;
}

QString describe(const QWidget& widget, const QString& text, const QSize& needed,
                 const QRect& room) {
    return QStringLiteral("%1 '%2' (%3): needs %4x%5, has %6x%7")
        .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// A label's text against its contents rectangle less its margin and indent.
std::optional<QString> labelMisfit(const QLabel& label) {
    const QString text = label.text();
    if (text.isEmpty() || label.pixmap().isNull() == false)
        return std::nullopt;
    QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(),
                                               -label.margin());
    if (label.indent() > 0)
        room.setLeft(room.left() + label.indent());
    QSize needed;
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label.wordWrap())
            document.setTextWidth(room.width());
        needed = QSize(qCeil(label.wordWrap() ? document.idealWidth() : document.size().width()),
                       qCeil(document.size().height()));
    } else {
        int flags = Qt::AlignLeft | Qt::AlignTop;
        if (label.wordWrap())
            flags |= Qt::TextWordWrap;
        // A label shows its '&' as a mnemonic only when it has a buddy.
        if (label.buddy())
            flags |= Qt::TextShowMnemonic;
        // Glyphs sit at fractional positions: a text 76.3 pixels wide loses
        // its last column in a label 76 wide.
        const QRectF bounds =
            QFontMetricsF(label.font())
                .boundingRect(QRectF(0, 0, room.width(), QWIDGETSIZE_MAX), flags, text);
        needed = QSize(qCeil(bounds.width()), qCeil(bounds.height()));
        // The label draws its text clipped to its contents rectangle, ink and all.
        const int ink = inkWidth(label.font(), label.buddy() ? withoutMnemonics(text) : text);
        if (!label.wordWrap() && ink > room.width())
            return describe(label, text, QSize(ink, needed.height()), room);
    }
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return std::nullopt;
    return describe(label, text, needed, room);
}

// A push button's or check box's text against the style's contents rectangle.
std::optional<QString> buttonMisfit(const QAbstractButton& button) {
    const QString text = withoutMnemonics(button.text());
    if (text.isEmpty())
        return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button))
        element = QStyle::SE_CheckBoxContents;
    QRect room = button.style()->subElementRect(element, &option, &button);
    int width = button.fontMetrics().horizontalAdvance(text);
    if (!button.icon().isNull())
        width += button.iconSize().width() + 4;
    const QSize needed(width, button.fontMetrics().height());
    if (qobject_cast<const QCheckBox*>(&button))
        room = room.intersected(button.rect());
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return std::nullopt;
    return describe(button, button.text(), needed, room);
}

// A tool button showing text: the style's size for its text against its own.
std::optional<QString> toolButtonMisfit(const QToolButton& button) {
    if (button.text().isEmpty() ||
        (button.toolButtonStyle() == Qt::ToolButtonIconOnly && !button.icon().isNull()))
        return std::nullopt;
    const QSize needed = button.sizeHint();
    if (needed.width() <= button.width() && needed.height() <= button.height())
        return std::nullopt;
    return describe(button, button.text(), needed, button.rect());
}

std::optional<QString> groupBoxMisfit(const QGroupBox& box) {
    const QString text = withoutMnemonics(box.title());
    if (text.isEmpty())
        return std::nullopt;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = box.alignment();
    const QRect label =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    const QSize needed(box.fontMetrics().horizontalAdvance(text), box.fontMetrics().height());
    const QRect room = label.intersected(box.rect());
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return std::nullopt;
    return describe(box, box.title(), needed, room);
}

QStringList tabMisfits(const QTabBar& bar) {
    QStringList misfits;
    const int space = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
    for (int i = 0; i < bar.count(); ++i) {
        const QString text = withoutMnemonics(bar.tabText(i));
        const QSize needed(bar.fontMetrics().horizontalAdvance(text) + space,
                           bar.fontMetrics().height());
        const QRect room = bar.tabRect(i);
        if (needed.width() > room.width() || needed.height() > room.height())
            misfits << describe(bar, bar.tabText(i), needed, room);
    }
    return misfits;
}

// An item's text against its cell, less the margins the style leaves at each
// side: whole on one line, or wrapped within the cell where the view wraps.
std::optional<QString> itemMisfit(const QAbstractItemView& view, bool wrap, const QString& text,
                                  const QFont& font, const QRect& cell) {
    if (text.isEmpty())
        return std::nullopt;
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const QRect room = cell.adjusted(margin, 0, -margin, 0);
    const QFontMetricsF metrics(font);
    QSize needed;
    if (wrap) {
        const QRectF bounds =
            metrics.boundingRect(QRectF(0, 0, room.width(), QWIDGETSIZE_MAX),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        needed = QSize(qCeil(bounds.width()), qCeil(bounds.height()));
    } else {
        needed = QSize(qCeil(metrics.horizontalAdvance(text)), qCeil(metrics.height()));
    }
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return std::nullopt;
    return describe(view, text, needed, room);
}

// A list's or table's items that are cut, or that the view must be
// scrolled sideways to read.
QStringList itemViewMisfits(const QAbstractItemView& view) {
    QStringList misfits;
    const QRect seen = view.viewport()->rect();
    const auto check = [&](bool wrap, const QString& text, const QFont& font, const QRect& cell) {
        if (!cell.intersects(seen))
            return;
        // Cut at the viewport's side, the text is cut; at its bottom, it
        // scrolls into view as rows do.
        QRect room = cell;
        room.setLeft(qMax(cell.left(), seen.left()));
        room.setRight(qMin(cell.right(), seen.right()));
        if (const auto misfit = itemMisfit(view, wrap, text, font, room))
            misfits << *misfit;
    };
    if (const auto* list = qobject_cast<const QListWidget*>(&view)) {
        for (int i = 0; i < list->count(); ++i)
            check(list->wordWrap(), list->item(i)->text(), list->item(i)->font(),
                  list->visualItemRect(list->item(i)));
    } else if (const auto* table = qobject_cast<const QTableWidget*>(&view)) {
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                if (const QTableWidgetItem* item = table->item(row, column))
                    check(table->wordWrap(), item->text(), item->font(),
                          table->visualItemRect(item));
    }
    return misfits;
}

// The title bar holds the icon and three buttons, each about as wide as the
// bar is tall, beside the title.
std::optional<QString> titleMisfit(const QWidget& window) {
    const QString title = window.windowTitle();
    const QFontMetrics metrics(QApplication::font());
    const int bar = qMax(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window),
                         metrics.height() + 8);
    const QSize needed(metrics.horizontalAdvance(title) + 4 * bar, bar);
    if (needed.width() <= window.width())
        return std::nullopt;
    return describe(window, title, needed, QRect(0, 0, window.width(), bar));
}

// Everything shown in `window` that does not fit, one line each.
QStringList misfits(const QWidget& window) {
    QStringList found;
    if (const auto title = titleMisfit(window))
        found << *title;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        std::optional<QString> misfit;
        if (const auto* label = qobject_cast<QLabel*>(widget))
            misfit = labelMisfit(*label);
        else if (const auto* tool = qobject_cast<QToolButton*>(widget))
            misfit = toolButtonMisfit(*tool);
        else if (const auto* button = qobject_cast<QAbstractButton*>(widget))
            misfit = buttonMisfit(*button);
        else if (const auto* box = qobject_cast<QGroupBox*>(widget))
            misfit = groupBoxMisfit(*box);
        else if (const auto* bar = qobject_cast<QTabBar*>(widget))
            found << tabMisfits(*bar);
        else if (const auto* view = qobject_cast<QAbstractItemView*>(widget))
            found << itemViewMisfits(*view);
        if (misfit)
            found << *misfit;
    }
    return found;
}

} // namespace

class TestLabelFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void textsFit_data();
    void textsFit();
    void measuresWhatIsCut();

private:
    QTemporaryDir chartDir_;
    QTemporaryDir emptyDir_;
};

void TestLabelFit::initTestCase() {
    QVERIFY(QFontDatabase::families().contains(QString::fromUtf8(toolkit::kWindowFontFamily)));
    toolkit::UseWindowFont();
    fixture::makeChart(chartDir_);
}

void TestLabelFit::textsFit_data() {
    QTest::addColumn<QString>("window");
    for (const QString& row : windowtable::AllRows())
        QTest::newRow(qPrintable(row)) << row;
}

void TestLabelFit::textsFit() {
    QFETCH(QString, window);
    const std::unique_ptr<QWidget> shown = windowtable::Show(window, chartDir_, emptyDir_);
    if (!shown)
        return;
    const QStringList found = misfits(*shown);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// The measure itself: a label one character too narrow for its text, and a
// button and a tab squeezed below their text, are each named; the same at
// their natural sizes are not.
void TestLabelFit::measuresWhatIsCut() {
    QWidget window;
    window.setWindowTitle(QStringLiteral("W"));
    auto* label = new QLabel(QStringLiteral("Altitude:"), &window);
    auto* wrapped = new QLabel(QStringLiteral("Gillham Grey Code To Altitude Conversion"), &window);
    wrapped->setWordWrap(true);
    auto* button = new QPushButton(QStringLiteral("Calculate &Altitude"), &window);
    auto* tabs = new QTabWidget(&window);
    tabs->addTab(new QWidget, QStringLiteral("S&imulate"));
    window.resize(600, 400);
    label->move(0, 0);
    wrapped->move(0, 60);
    button->move(0, 160);
    tabs->setGeometry(0, 220, 300, 150);
    for (QWidget* widget : std::initializer_list<QWidget*>{label, wrapped, button})
        widget->resize(widget->sizeHint());
    wrapped->resize(QFontMetrics(wrapped->font()).horizontalAdvance(wrapped->text()) + 2,
                    wrapped->fontMetrics().height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(misfits(window), QStringList());

    const int colon = label->fontMetrics().horizontalAdvance(QLatin1Char(':'));
    label->resize(label->width() - colon, label->height());
    // One line for a text that wraps to two.
    wrapped->resize(wrapped->width() / 2, wrapped->fontMetrics().height());
    button->resize(button->fontMetrics().horizontalAdvance(QStringLiteral("Calculate")),
                   button->height());
    tabs->tabBar()->setElideMode(Qt::ElideRight);
    tabs->tabBar()->setUsesScrollButtons(false);
    tabs->resize(30, tabs->height());
    QApplication::processEvents();
    const QStringList found = misfits(window);
    QVERIFY2(found.size() == 4, qPrintable(found.join(QLatin1Char('\n'))));
    const QString all = found.join(QLatin1Char('\n'));
    for (const char* text : {"Altitude:", "Conversion", "Calculate &Altitude", "S&imulate"})
        QVERIFY2(all.contains(QLatin1String(text)), text);

    // A label exactly as wide as its text's advance loses the ink of a
    // final "e"; two pixels to spare keep it.
    QWidget form;
    auto* temperature = new QLabel(QStringLiteral("T&emperature"), &form);
    temperature->setBuddy(new QWidget(&form));
    const int advance =
        qCeil(QFontMetricsF(temperature->font()).horizontalAdvance(QStringLiteral("Temperature")));
    temperature->resize(advance, temperature->sizeHint().height());
    form.resize(200, 50);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY2(misfits(form).join(QLatin1Char('\n')).contains(QLatin1String("T&emperature")),
             qPrintable(misfits(form).join(QLatin1Char('\n'))));
    temperature->resize(advance + 2, temperature->height());
    QCOMPARE(misfits(form), QStringList());

    // A list item wider than its list is named, in a list wide enough it is not.
    QWidget lists;
    auto* list = new QListWidget(&lists);
    list->addItem(QStringLiteral("no fault, D2 stuck at 0 (cannot be told apart)"));
    list->setGeometry(0, 0, 120, 80);
    lists.resize(500, 200);
    lists.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lists));
    QVERIFY2(misfits(lists).join(QLatin1Char('\n')).contains(QLatin1String("told apart")),
             qPrintable(misfits(lists).join(QLatin1Char('\n'))));
    list->resize(480, 80);
    QCOMPARE(misfits(lists), QStringList());
}

QTEST_MAIN(TestLabelFit)
#include "tst_labelfit.moc"
