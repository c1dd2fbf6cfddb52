// A diff line drawn as one item: its characters and its changed-word marks
// stand exactly where a plain-text editor with the same font puts them, so
// the selection laid over the line covers the glyphs the user sees, for
// tabs, emoji, combining accents and CJK, on one line or wrapped.

#include "support/ScreenTest.h"

#include <QQuickItem>
#include <QTextBoundaryFinder>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The editor lies inside the line, shifted by `textX`, with the same font, wrapping and remaining
// width, and it shows `displayText` instead of the raw text. Any difference in position therefore
// comes from how the line lays out its glyphs. When `wrap` is on, the width is held at 300 to
// force a break; otherwise the line is as wide as it asks to be.
const char *const fixture = R"QML(
import QtQuick
import Varnel.Design
import Varnel.Screens
Item {
    DiffLineText {
        objectName: "line"
        width: wrap ? 300 : implicitWidth
        height: implicitHeight
        gutter: 2
        oldNumber: 12
        newNumber: 13
        kind: "add"
        font.family: Theme.monoFamily
        font.pixelSize: 12
        numberFont.family: Theme.monoFamily
        numberFont.pixelSize: 11
        color: Theme.addText
        numberColor: Theme.text4
        markColor: "#4000ff00"

        TextEdit {
            objectName: "overlay"
            x: parent.textX
            width: parent.width - parent.textX
            textFormat: TextEdit.PlainText
            wrapMode: parent.wrap ? TextEdit.WrapAtWordBoundaryOrAnywhere : TextEdit.NoWrap
            font: parent.font
            text: parent.displayText
        }
    }
}
)QML";

// The editor answers in its own coordinates; adding its position brings the rectangle into the
// line's, the ones positionPoint() and markRects() are compared in. The position counts UTF-16
// units.
QRectF overlayRect(QQuickItem *overlay, int position)
{
    QRectF r;
    QMetaObject::invokeMethod(overlay, "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, position));
    return r.translated(overlay->position());
}

} // namespace

class DiffLineTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A range counts whole visible characters of the raw text and leaves out its end. In the emoji
    // row, 3 to 4 covers one hand with its skin tone, which takes four UTF-16 units; in the tabs
    // row each tab counts as one, so "y = 1" is 10 to 15.
    void glyphsAndMarksMatchThePlainTextOverlay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("highlights");
        QTest::addColumn<QString>("markedText"); // as shown
        QTest::addColumn<bool>("wrap");
        // The inner QVariant keeps the pair as a single element, giving a list of one range and
        // not a flat list of two numbers.
        const auto range = [](int s, int e) { return QVariantList{QVariant(QVariantList{s, e})}; };
        QTest::newRow("tabs") << u"\tif (x)\t{ y = 1; }"_s << range(10, 15) << u"y = 1"_s << false;
        QTest::newRow("emoji") << u"ok 👍🏽 fim"_s << range(3, 4) << u"👍🏽"_s << false;
        QTest::newRow("combining accent") << u"cafe\u0301 bom"_s << range(3, 4) << u"e\u0301"_s << false;
        QTest::newRow("cjk") << u"x = \"漢字\"; // fim"_s << range(5, 7) << u"漢字"_s << false;
        QTest::newRow("long line") << u"a"_s.repeated(150) + u" marcado"_s << range(151, 158) << u"marcado"_s
                                   << false;
        QTest::newRow("wrapped") << u"\tvalor = calcular(pedido, cupom, taxa * 2); // 👍🏽 café 漢字 fim"_s
                                 << range(49, 53) << u"café"_s << true;
    }
    void glyphsAndMarksMatchThePlainTextOverlay()
    {
        QFETCH(QString, text);
        QFETCH(QVariantList, highlights);
        QFETCH(QString, markedText);
        QFETCH(bool, wrap);

        ScreenTest screen;
        QVERIFY(screen.loadText(fixture, {900, 200}));
        QQuickItem *line = screen.item(u"line"_s);
        QVERIFY(line);
        line->setProperty("wrap", wrap);
        line->setProperty("text", text);
        line->setProperty("highlights", highlights);
        // The properties have just changed, so a frame has to pass before positions and marks are
        // read.
        QVERIFY(screen.nextFrame());
        QQuickItem *overlay = screen.item(line, u"overlay"_s);
        QVERIFY(overlay);

        // Tabs have been replaced by other characters here, so an index into this text may differ
        // from one into `text`. Every position below refers to the shown text.
        const QString shown = line->property("displayText").toString();
        QVERIFY(!shown.contains(u'\t'));
        QCOMPARE(overlay->property("text").toString(), shown);
        if (wrap)
            QVERIFY(line->property("lineCount").toInt() > 1);
        QCOMPARE(line->property("lineCount").toInt(), overlay->property("lineCount").toInt());
        QCOMPARE(line->property("contentHeight").toReal(), overlay->property("contentHeight").toReal());

        // every character boundary where the editor puts it
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, shown);
        // Starts at 0 and takes in the end of the text, after which toNextBoundary() returns -1
        // and stops the loop. Going by graphemes avoids asking for a place inside an emoji or
        // between a letter and its accent.
        for (int at = 0; at >= 0; at = finder.toNextBoundary()) {
            QPointF drawn;
            QMetaObject::invokeMethod(line, "positionPoint", Q_RETURN_ARG(QPointF, drawn), Q_ARG(int, at));
            const QRectF edited = overlayRect(overlay, at);
            if (qAbs(drawn.y() - edited.y()) > 0.5)
                continue; // a wrap point: the end of one line is the start of the next
            QVERIFY2(qAbs(drawn.x() - edited.x()) < 0.5,
                     qPrintable(u"position %1: drawn at %2, editor at %3"_s.arg(at).arg(drawn.x()).arg(edited.x())));
        }

        // the mark covers exactly the changed characters, whole
        QList<QRectF> marks;
        QMetaObject::invokeMethod(line, "markRects", Q_RETURN_ARG(QList<QRectF>, marks));
        // One range gives one rectangle, as none of the marked words is split between two lines.
        QCOMPARE(marks.size(), 1);
        const int start = int(shown.indexOf(markedText));
        QVERIFY(start >= 0);
        const QRectF first = overlayRect(overlay, start);
        // The rectangle at the position just past the last marked character, whose x is therefore
        // the right edge of the mark's text.
        const QRectF last = overlayRect(overlay, start + int(markedText.size()));
        // (on whole pixels, widened to cover the characters' edges)
        const QRectF mark = marks.first();
        // The mark may start up to one pixel before the text, not after it: for text at 98.4, a
        // left edge of 98 passes, while 99 or 97 fails. The right edge follows the same rule
        // outwards.
        QVERIFY2(mark.left() <= first.x() && mark.left() > first.x() - 1,
                 qPrintable(u"mark from %1, text from %2"_s.arg(mark.left()).arg(first.x())));
        QVERIFY2(mark.right() >= last.x() && mark.right() < last.x() + 1,
                 qPrintable(u"mark to %1, text to %2"_s.arg(mark.right()).arg(last.x())));
        QVERIFY(qAbs(mark.top() - first.y()) < 1);
    }

    // The number columns and the sign stand before the text, on its first
    // line's baseline, and a row without numbers starts its text sooner.
    void columnsBeforeTheText_data()
    {
        QTest::addColumn<int>("gutter");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<qreal>("textX");
        // Each number column takes 40 and the sign's room 18, so the text starts at 98 with two
        // columns and at 58 with one. With none it starts at 22, not 18.
        QTest::newRow("two columns") << 2 << u"12"_s << u"13"_s << qreal(2 * 40 + 18);
        QTest::newRow("one column") << 1 << u"12"_s << QString() << qreal(40 + 18);
        QTest::newRow("none") << 0 << QString() << QString() << qreal(22);
    }
    void columnsBeforeTheText()
    {
        QFETCH(int, gutter);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(qreal, textX);

        ScreenTest screen;
        QVERIFY(screen.loadText(fixture, {900, 200}));
        QQuickItem *line = screen.item(u"line"_s);
        QVERIFY(line);
        // The fixture always sets both numbers, 12 and 13, so an empty number text in a row comes
        // from the gutter alone.
        line->setProperty("gutter", gutter);
        line->setProperty("text", u"x"_s);
        QVERIFY(screen.nextFrame());
        QCOMPARE(line->property("oldNumberText").toString(), oldText);
        QCOMPARE(line->property("newNumberText").toString(), newText);
        QCOMPARE(line->property("textX").toReal(), textX);
        QCOMPARE(line->property("signText").toString(), u"+"_s);
        // baselineOffset is what Qt Quick's baseline anchors use, so an item anchored to this one
        // lines up with its first line of text even when the line wraps.
        QCOMPARE(line->baselineOffset(), line->property("firstBaseline").toReal());
        QVERIFY(line->implicitWidth() > textX);
    }
};

QTEST_MAIN(DiffLineTextTest)
#include "tst_difflinetext.moc"
