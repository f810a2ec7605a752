// The help dialog: its frame and Close button, the help page's blocks in order with their
// type, the pulse train picture's timing, a page that fits without scrolling,
// and a document nothing can change.

#include "auxwindows/frmAboutDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextFrame>
#include <QTextTable>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>

namespace {

const QString kPicture = QStringLiteral("qrc:/auxwindows/pulsetrain.svg");

// One block of the page as the reader sees it.
struct Item {
    QString kind; // "text", "picture" or "table"
    QString text; // for a table, its rows' texts joined by " | "
    double points = 0;
    bool bold = false;
    bool indented = false;
    bool serif = true;
};

void readCharFormat(const QTextBlock& block, Item& item) {
    bool first = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.isImageFormat())
            continue;
        if (first) {
            item.points = format.fontPointSize();
            item.bold = format.fontWeight() >= QFont::Bold;
            first = false;
        }
        item.serif = item.serif && format.fontFamilies().toStringList().contains(
                                       QStringLiteral("Times New Roman"));
    }
}

QString tableRow(QTextTable* table, int row, double& points, bool& bold) {
    QStringList cells;
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.column() != column)
            continue; // covered by a spanning cell
        const QTextCursor cursor = cell.firstCursorPosition();
        const QString text = cursor.block().text().trimmed();
        if (!text.isEmpty()) {
            cells << text;
            Item item;
            readCharFormat(cursor.block(), item);
            points = item.points;
            bold = item.bold;
        }
    }
    return cells.join(QLatin1Char(' '));
}

QList<Item> pageItems(const QTextDocument* document) {
    QList<Item> items;
    for (auto it = document->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            Item item{QStringLiteral("table"), {}};
            QStringList rows;
            QStringList styles;
            for (int row = 0; row < table->rows(); ++row) {
                double points = 0;
                bool bold = false;
                rows << tableRow(table, row, points, bold);
                styles << (rows.back().isEmpty()
                               ? QString()
                               : QStringLiteral("%1%2").arg(points).arg(bold ? " bold" : ""));
            }
            item.text = rows.join(QStringLiteral(" | ")) + QStringLiteral(" / ") +
                        styles.join(QStringLiteral(" | "));
            item.indented = table->format().leftMargin() > 0;
            items << item;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        bool picture = false;
        for (auto f = block.begin(); !f.atEnd(); ++f)
            picture = picture || (f.fragment().charFormat().isImageFormat() &&
                                  f.fragment().charFormat().toImageFormat().name() == kPicture);
        if (picture) {
            items << Item{QStringLiteral("picture"), {}};
            continue;
        }
        if (block.text().trimmed().isEmpty())
            continue;
        Item item{QStringLiteral("text"), block.text().trimmed()};
        readCharFormat(block, item);
        item.indented = block.blockFormat().textIndent() > 0;
        items << item;
    }
    return items;
}

struct SvgText {
    double x;
    double y;
    QString text;
};
struct SvgRect {
    double x;
    double width;
    QString fill;
    QString dashes;
};

} // namespace

class TestFrmAboutDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void frame();
    void pageBlocksInOrder();
    void pageFitsWithoutScrolling();
    void nothingCanChangeThePage_data();
    void nothingCanChangeThePage();
    void doubleClickOpensNothing();
    void pulseTrainTiming();

private:
    frmAboutDialog* dialog_ = nullptr;
    QTextBrowser* page_ = nullptr;
};

void TestFrmAboutDialog::init() {
    dialog_ = new frmAboutDialog;
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
    page_ = dialog_->findChild<QTextBrowser*>(QStringLiteral("OLE1"));
    QVERIFY(page_);
}

void TestFrmAboutDialog::cleanup() {
    delete dialog_;
    dialog_ = nullptr;
}

void TestFrmAboutDialog::frame() {
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("Gillhams Grey Code"));
    // The page's 632 x 600, and a strip below it for the Close button.
    QCOMPARE(dialog_->width(), 632);
    auto* close = dialog_->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    QVERIFY(close);
    QVERIFY(close->geometry().top() > 601);
    QVERIFY(dialog_->rect().contains(close->geometry()));
    QCOMPARE(dialog_->height(), close->geometry().bottom() + 1 + (close->geometry().top() - 600));
    QCOMPARE(dialog_->minimumSize(), dialog_->maximumSize());
    QVERIFY(dialog_->isWindow());
    QVERIFY(!dialog_->parentWidget());
    QVERIFY(
        !(dialog_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(dialog_->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(dialog_->windowModality(), Qt::NonModal);
    QCOMPARE(page_->geometry(), QRect(0, 0, 633, 601));
}

void TestFrmAboutDialog::pageBlocksInOrder() {
    const QList<Item> items = pageItems(page_->document());
    QCOMPARE(items.size(), 7);

    QCOMPARE(items[0].kind, QStringLiteral("text"));
    QCOMPARE(items[0].text, QStringLiteral("Gillhams Grey Code"));
    QCOMPARE(items[0].points, 16.0);
    QVERIFY(items[0].bold);
    QVERIFY(!items[0].indented);

    QVERIFY(items[1].text.startsWith("When it is interrogated in Mode C, the transponder "
                                     "automatically replies with the altitude"));
    QVERIFY(items[1].text.contains("Gillham\u2019s Grey Code"));
    QVERIFY(items[1].text.endsWith("four pulse groups, labelled A, B, C and D, each of three "
                                   "pulses."));
    QCOMPARE(items[1].points, 12.0);
    QVERIFY(!items[1].bold);
    QVERIFY(items[1].indented);

    QCOMPARE(items[2].kind, QStringLiteral("picture"));
    const auto picture =
        page_->document()->resource(QTextDocument::ImageResource, QUrl(kPicture)).value<QImage>();
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(600, 150));

    QCOMPARE(items[3].text, QStringLiteral("Once the Mode C reply has been received, it is decoded "
                                           "from the Gillham code into an octal format."));
    QCOMPARE(items[3].points, 12.0);

    QCOMPARE(items[4].kind, QStringLiteral("table"));
    QCOMPARE(items[4].text,
             QStringLiteral("A4 A2 A1 B4 B2 B1 C4 C2 C1 D4 D2 D1 | 1 0 1 0 0 0 0 1 0 0 0 0 |  | "
                            "5 0 2 0 / 12 bold | 12 |  | 18 bold"));
    QVERIFY(items[4].indented);

    QCOMPARE(items[5].text, QStringLiteral("The squawk 5020 represents altitude 23000 feet."));
    QCOMPARE(items[5].points, 12.0);
    QVERIFY(!items[5].indented);

    QVERIFY(items[6].text.startsWith("The Gillham Grey Code represents an altitude in one hundred "
                                     "foot increments."));
    QVERIFY(items[6].text.contains("from \u20131,200 feet to 126,700 feet"));
    QVERIFY2(items[6].text.endsWith("only one logical bit changes for each 100 feet."),
             qPrintable(items[6].text));
    QCOMPARE(items[6].points, 12.0);
    QVERIFY(items[6].indented);

    for (const Item& item : items)
        QVERIFY2(item.serif, qPrintable(item.text));
}

void TestFrmAboutDialog::pageFitsWithoutScrolling() {
    const double height = page_->document()->size().height();
    QVERIFY2(height <= page_->viewport()->height(), qPrintable(QString::number(height)));
    QVERIFY2(height <= dialog_->height(), qPrintable(QString::number(height)));
    QVERIFY(page_->document()->size().width() <= page_->viewport()->width());
    QCOMPARE(page_->verticalScrollBar()->maximum(), 0);
    QVERIFY(!page_->verticalScrollBar()->isVisible());
    QVERIFY(!page_->horizontalScrollBar()->isVisible());
}

void TestFrmAboutDialog::nothingCanChangeThePage_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("a letter") << int(Qt::Key_X) << int(Qt::NoModifier);
    QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("paste") << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("cut") << int(Qt::Key_X) << int(Qt::ControlModifier);
}

void TestFrmAboutDialog::nothingCanChangeThePage() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const QString before = page_->toHtml();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // Select a word first, so a key that could replace a selection has one.
    QTest::mouseDClick(page_->viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    page_->setFocus();
    QTest::keyClick(page_, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::keyClicks(page_, QStringLiteral("typed"));
    QVERIFY(page_->isReadOnly());
    QVERIFY(!page_->document()->isModified());
    QCOMPARE(page_->toHtml(), before);
    QVERIFY(!page_->toPlainText().contains("typed"));
}

void TestFrmAboutDialog::doubleClickOpensNothing() {
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    QTest::mouseDClick(page_->viewport(), Qt::LeftButton, {}, QPoint(300, 250));
    // Whatever the double-click posted, a window shown later among it, has run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::topLevelWidgets(), windowsBefore);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(dialog_->isVisible());
}

void TestFrmAboutDialog::pulseTrainTiming() {
    QFile file(QStringLiteral(":/auxwindows/pulsetrain.svg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    QVERIFY(QSvgRenderer(svg).isValid());

    QList<SvgText> texts;
    QList<SvgRect> rects;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == u"text") {
            const double x = attributes.value("x").toDouble();
            const double y = attributes.value("y").toDouble();
            texts << SvgText{x, y, xml.readElementText()};
        } else if (xml.name() == u"rect") {
            rects << SvgRect{attributes.value("x").toDouble(), attributes.value("width").toDouble(),
                             attributes.value("fill").toString(),
                             attributes.value("stroke-dasharray").toString()};
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    // The labels over the pulses, left to right, each centred on its pulse.
    const QStringList order = {"F1", "C1", "A1", "C2", "A2", "C4", "A4",  "B1",
                               "D1", "B2", "D2", "B4", "D4", "F2", "SPIP"};
    QMap<QString, double> centre;
    QStringList labels;
    for (const SvgText& text : texts)
        if (order.contains(text.text)) {
            labels << text.text;
            centre[text.text] = text.x;
        }
    QCOMPARE(labels, order);
    const double perMicrosecond = (centre["F2"] - centre["F1"]) / 20.3;
    QVERIFY(perMicrosecond > 10);
    auto at = [&](double microseconds) { return centre["F1"] + microseconds * perMicrosecond; };
    auto near = [](double a, double b) { return std::abs(a - b) < 0.05; };
    QVERIFY(near(centre["SPIP"], at(24.65)));
    // Information positions every 1.45 us, the seventh left empty.
    const QStringList positions = {"C1", "A1", "C2", "A2", "C4", "A4", "",
                                   "B1", "D1", "B2", "D2", "B4", "D4"};
    for (int i = 0; i < positions.size(); ++i)
        if (!positions[i].isEmpty())
            QVERIFY2(near(centre[positions[i]], at(1.45 * (i + 1))), qPrintable(positions[i]));

    // A pulse is 0.45 us wide; the framing pulses solid, the others dashed.
    int solid = 0;
    int dashed = 0;
    bool middleDrawnEmpty = false;
    for (const SvgRect& rect : rects) {
        QVERIFY(near(rect.width, 0.45 * perMicrosecond));
        const double pulseCentre = rect.x + rect.width / 2;
        if (rect.fill == u"black") {
            ++solid;
            QVERIFY(near(pulseCentre, at(0)) || near(pulseCentre, at(20.3)));
        } else {
            ++dashed;
            QVERIFY(!rect.dashes.isEmpty());
            middleDrawnEmpty = middleDrawnEmpty || near(pulseCentre, at(1.45 * 7));
        }
    }
    QCOMPARE(solid, 2);
    QCOMPARE(dashed, 14); // twelve positions, the empty middle one and SPIP
    QVERIFY(middleDrawnEmpty);

    QStringList words;
    for (const SvgText& text : texts)
        if (!order.contains(text.text))
            words << text.text;
    words.sort();
    QCOMPARE(words, QStringList({"0.45 µs", "1.45 µs", "2.9 µs", "20.3 µs", "24.65 µs",
                                 "First Framing", "Last Framing"}));
}

QTEST_MAIN(TestFrmAboutDialog)
#include "tst_frmaboutdialog.moc"
