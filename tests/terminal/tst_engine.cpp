/*
 * Feeds raw program output to a TerminalEngine and checks what comes out of it: the cells and text
 * of the screen and history, the signals that tell a view what to repaint, and the bytes sent back
 * to the program, which a RecordingSink collects. feed() has parsed its bytes when it returns, so
 * its results are read at once; enqueue() parses in the background, so those tests wait for
 * pendingBytes() to reach zero. OutputScanner, which picks synchronized output and history
 * clearing out of the stream, is also run by itself. Tests share no engine, so modes set in one
 * don't reach another.
 */
#include "terminal/RecordingSink.h"

#include "Terminal/OutputScanner.h"
#include "Terminal/TerminalEngine.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

// A slot ending in _data fills the table for the slot named without that ending, which Qt Test
// then runs once per row. The column names and types must match the QFETCH lines of that slot, or
// the test aborts.
class TestEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenText_data();
    void screenText();
    void wideAndCombiningCells();
    void colorsAndAttributes();
    void alternateScreenKeepsMainScreen();
    void cursorState();
    void keys_data();
    void keys();
    void characters_data();
    void characters();
    void scannerAcrossChunkBoundaries_data();
    void scannerAcrossChunkBoundaries();
    void synchronizedOutputHoldsRepaints();
    void aScrollTellsHowFarAndTheRowsChangedBesides();
    void synchronizedOutputTimesOut();
    void synchronizedOutputQuery();
    void paste_data();
    void paste();
    void typeMessage_data();
    void typeMessage();
    void historyIsBoundedAndClearable();
    void resizeReachesSinkAndReturnsHistory();
    void focusAndMouseReports();
    void enqueueParsesInSlices();
    void largeFeedInOneCall();
    void characterCutAnywhereComesOutWhole_data();
    void characterCutAnywhereComesOutWhole();
    void unfinishedCharacterIsNeverHeldBack();
};

void TestEngine::screenText_data()
{
    QTest::addColumn<QByteArray>("input");
    // Rows past the end of this list are not compared, so a row that must be blank needs its own
    // "" entry.
    QTest::addColumn<QStringList>("expected"); // first rows of the screen

    QTest::newRow("plain") << QByteArray("hello\r\nworld") << QStringList{"hello", "world"};
    // Escape sequences count rows and columns from 1: 2;5 is the second row, fifth column, which
    // leaves four blanks before the x.
    QTest::newRow("cursor position") << QByteArray("\x1b[2;5Hx") << QStringList{"", "    x"};
    // After "abcdef" the cursor is at column 6; three back is column 3, and the erase takes d, e
    // and f.
    QTest::newRow("cursor back and erase to end")
        << QByteArray("abcdef\x1b[3D\x1b[K") << QStringList{"abc"};
    QTest::newRow("erase whole line") << QByteArray("hello\r\x1b[2Kbye") << QStringList{"bye"};
    QTest::newRow("erase screen and home")
        << QByteArray("one\r\ntwo\x1b[2J\x1b[Hthree") << QStringList{"three", ""};
    QTest::newRow("carriage return overwrites")
        << QByteArray("progress 10%\rprogress 99%") << QStringList{"progress 99%"};
    QTest::newRow("insert line")
        << QByteArray("a\r\nb\x1b[1;1H\x1b[L") << QStringList{"", "a", "b"};
    QTest::newRow("utf8 split inside a character")
        << QByteArray("ma\xc3") + QByteArray("\xa7\xc3\xa3") << QStringList{"maçã"};
    QTest::newRow("wide characters") << QByteArray("日本語") << QStringList{"日本語"};
    QTest::newRow("emoji") << QByteArray("ok \xf0\x9f\x98\x80!") << QStringList{"ok 😀!"};
    // Rows 1 to 3 scroll on their own. The line feed after "c" is on the region's last row, so "a"
    // leaves the screen and "d" comes in, while the footer on row 5 stays.
    QTest::newRow("scroll region keeps the footer")
        << QByteArray("\x1b[5;1Hfooter\x1b[1;3r\x1b[1;1Ha\r\nb\r\nc\r\nd")
        << QStringList{"b", "c", "d", "", "footer"};
    // The region is rows 2 to 4 and the cursor is on its last row, so two line feeds push "2" and
    // "3" out and bring "4" up to row 2. Rows 1 and 5 lie outside and don't move.
    QTest::newRow("region in the middle")
        << QByteArray("1\r\n2\r\n3\r\n4\r\n5\x1b[2;4r\x1b[4;1H\n\n")
        << QStringList{"1", "4", "", "", "5"};
    // Reverse index on the top row has nowhere to go up, so the screen moves down by one and a
    // blank row opens.
    QTest::newRow("reverse index scrolls down")
        << QByteArray("a\r\nb\x1b[H\x1bM") << QStringList{"", "a", "b"};
    QTest::newRow("insert characters") << QByteArray("abcdef\x1b[1;3H\x1b[2@") << QStringList{"ab  cdef"};
    QTest::newRow("delete characters") << QByteArray("abcdef\x1b[1;2H\x1b[2P") << QStringList{"adef"};
    // Unlike delete, erase leaves the rest in place: b, c and d become blanks and "ef" keeps its
    // columns.
    QTest::newRow("erase characters") << QByteArray("abcdef\x1b[1;2H\x1b[3X") << QStringList{"a   ef"};
    QTest::newRow("delete line") << QByteArray("a\r\nb\r\nc\x1b[1;1H\x1b[M") << QStringList{"b", "c", ""};
    // The first character covers columns 1 and 2. Writing x on column 2 destroys it, so its other
    // half must become a blank instead of staying as half a character; the second one is
    // untouched.
    QTest::newRow("overwrite half of a wide character")
        << QByteArray("日本\x1b[1;2Hx") << QStringList{" x本"};
    // Both cells of the wide character must move together when a blank is inserted before them.
    QTest::newRow("wide character moved by insert")
        << QByteArray("a日b\x1b[1;1H\x1b[1@") << QStringList{" a日b"};
    QTest::newRow("title does not print")
        << QByteArray("\x1b]0;my title\x07text") << QStringList{"text"};
}

void TestEngine::screenText()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    TerminalEngine engine(6, 20);
    engine.feed(input);
    // The second argument is the last row itself, not one past it, hence the minus one. An empty
    // expected list would ask for row -1.
    QCOMPARE(engine.screenText(0, int(expected.size()) - 1), expected);
}

void TestEngine::wideAndCombiningCells()
{
    TerminalEngine engine(3, 10);
    // The literal is split before "e" because e is a hex digit: joined, it would be read as part
    // of the \x80 escape. By column: the wide character takes 0 and 1, x takes 2, the emoji 3 and
    // 4, and e with its accent 5.
    engine.feed("日x\xf0\x9f\x98\x80" "e\xcc\x81");
    const TerminalLine line = engine.screenLine(0);
    QCOMPARE(int(line.cells[0].width), 2);
    QCOMPARE(int(line.cells[1].width), 0); // covered by the wide character
    QCOMPARE(line.cells[2].ch, U'x');
    QCOMPARE(int(line.cells[3].width), 2);
    QCOMPARE(line.cells[3].ch, U'\U0001F600');
    QCOMPARE(line.cells[5].ch, U'e');
    // The cell holds the base letter alone; combining marks are kept apart and looked up by
    // column. They take no column of their own, so the cursor ends at 6.
    QCOMPARE(line.extraFor(5), std::u32string(U"\u0301"));
    QCOMPARE(engine.cursor(), QPoint(6, 0));
    QCOMPARE(engine.screenRowText(0), QString::fromUtf8("日x😀e\xcc\x81"));
}

void TestEngine::colorsAndAttributes()
{
    TerminalEngine engine(3, 20);
    // One letter per style, so the cell index names the style. The leading 0 in the fourth and
    // fifth sequences resets first: without it, B would keep the colour of T and S would keep the
    // attributes of B.
    engine.feed("\x1b[31mR\x1b[38;5;202mI\x1b[38;2;1;2;3mT\x1b[0;1;3;4;7mB\x1b[0;9;44mS\x1b[0mN");
    const TerminalLine line = engine.screenLine(0);
    QCOMPARE(line.cells[0].fg, TerminalCell::indexed(1));
    QCOMPARE(line.cells[1].fg, TerminalCell::indexed(202));
    QCOMPARE(line.cells[2].fg, TerminalCell::rgb(1, 2, 3));
    const uint16_t expected = TerminalCell::Bold | TerminalCell::Italic | TerminalCell::Underline | TerminalCell::Inverse;
    QCOMPARE(line.cells[3].attrs, expected);
    QVERIFY(TerminalCell::isDefault(line.cells[3].fg));
    QCOMPARE(line.cells[4].attrs, uint16_t(TerminalCell::Strike));
    QCOMPARE(line.cells[4].bg, TerminalCell::indexed(4));
    QCOMPARE(line.cells[5].attrs, uint16_t(0));
    // Erasing fills with the current background colour.
    engine.feed("\r\n\x1b[44m\x1b[2K\x1b[0m");
    // The row was erased without any text written on it, so its first and last cells show that the
    // colour reaches the full width.
    const TerminalLine erased = engine.screenLine(1);
    QCOMPARE(erased.cells[0].bg, TerminalCell::indexed(4));
    QCOMPARE(erased.cells[19].bg, TerminalCell::indexed(4));
    // Back to the first row: N was written after a reset, so it has neither the foreground nor the
    // background of the letters before it.
    QVERIFY(TerminalCell::isDefault(line.cells[5].fg));
    QVERIFY(TerminalCell::isDefault(line.cells[5].bg));
}

void TestEngine::alternateScreenKeepsMainScreen()
{
    TerminalEngine engine(4, 20);
    QSignalSpy modes(&engine, &TerminalEngine::modesChanged);
    engine.feed("shell prompt");
    // Mode 1049 saves the cursor and switches to the other screen. The home and clear that follow
    // must touch that screen only.
    engine.feed("\x1b[?1049h\x1b[H\x1b[2Jfull screen app");
    QVERIFY(engine.alternateScreen());
    QCOMPARE(engine.screenRowText(0), QStringLiteral("full screen app"));
    engine.feed("\x1b[?1049l");
    QVERIFY(!engine.alternateScreen());
    QCOMPARE(engine.screenRowText(0), QStringLiteral("shell prompt"));
    // The cursor returns to where "shell prompt" left it: 12 characters, so column 12.
    QCOMPARE(engine.cursor(), QPoint(12, 0));
    // At least one signal for entering and one for leaving. More are allowed, since other modes
    // may be told of too.
    QVERIFY(modes.count() >= 2);
}

void TestEngine::cursorState()
{
    TerminalEngine engine(4, 20);
    QVERIFY(engine.cursorVisible());
    engine.feed("\x1b[?25l");
    QVERIFY(!engine.cursorVisible());
    // The number before " q" picks the shape: 6 is a steady bar, 4 a steady underline, 2 a steady
    // block. The odd numbers are the blinking ones, which is why blink is off at the end.
    engine.feed("\x1b[?25h\x1b[6 q");
    QVERIFY(engine.cursorVisible());
    QCOMPARE(engine.cursorShape(), TerminalEngine::CursorShape::Bar);
    engine.feed("\x1b[4 q");
    QCOMPARE(engine.cursorShape(), TerminalEngine::CursorShape::Underline);
    engine.feed("\x1b[2 q");
    QCOMPARE(engine.cursorShape(), TerminalEngine::CursorShape::Block);
    QVERIFY(!engine.cursorBlink());
}

void TestEngine::keys_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QByteArray>("expected");

    using K = TerminalEngine::Key;
    // Application cursor mode changes the prefix of plain arrows, Home and End from ESC [ to ESC
    // O.
    const QByteArray app("\x1b[?1h");
    QTest::newRow("up") << QByteArray() << int(K::Up) << 0 << QByteArray("\x1b[A");
    QTest::newRow("down") << QByteArray() << int(K::Down) << 0 << QByteArray("\x1b[B");
    QTest::newRow("right") << QByteArray() << int(K::Right) << 0 << QByteArray("\x1b[C");
    QTest::newRow("left") << QByteArray() << int(K::Left) << 0 << QByteArray("\x1b[D");
    QTest::newRow("up, application mode") << app << int(K::Up) << 0 << QByteArray("\x1bOA");
    QTest::newRow("down, application mode") << app << int(K::Down) << 0 << QByteArray("\x1bOB");
    QTest::newRow("left, application mode") << app << int(K::Left) << 0 << QByteArray("\x1bOD");
    QTest::newRow("shift up") << QByteArray() << int(K::Up) << int(TerminalEngine::Shift) << QByteArray("\x1b[1;2A");
    // With a modifier the ESC [ form is used even in application mode. The number after the
    // semicolon is 1 plus the modifier bits, with shift 1, alt 2 and ctrl 4: so 2 for shift, 3 for
    // alt and 5 for ctrl.
    QTest::newRow("ctrl right, application mode")
        << app << int(K::Right) << int(TerminalEngine::Ctrl) << QByteArray("\x1b[1;5C");
    QTest::newRow("alt left") << QByteArray() << int(K::Left) << int(TerminalEngine::Alt) << QByteArray("\x1b[1;3D");
    QTest::newRow("home") << QByteArray() << int(K::Home) << 0 << QByteArray("\x1b[H");
    QTest::newRow("end, application mode") << app << int(K::End) << 0 << QByteArray("\x1bOF");
    QTest::newRow("page up") << QByteArray() << int(K::PageUp) << 0 << QByteArray("\x1b[5~");
    QTest::newRow("delete") << QByteArray() << int(K::Delete) << 0 << QByteArray("\x1b[3~");
    QTest::newRow("enter") << QByteArray() << int(K::Enter) << 0 << QByteArray("\r");
    QTest::newRow("tab") << QByteArray() << int(K::Tab) << 0 << QByteArray("\t");
    QTest::newRow("shift tab") << QByteArray() << int(K::Tab) << int(TerminalEngine::Shift) << QByteArray("\x1b[Z");
    // Backspace sends DEL (0x7f), not the control character 0x08.
    QTest::newRow("backspace") << QByteArray() << int(K::Backspace) << 0 << QByteArray("\x7f");
    QTest::newRow("escape") << QByteArray() << int(K::Escape) << 0 << QByteArray("\x1b");
}

void TestEngine::keys()
{
    QFETCH(QByteArray, setup);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QByteArray, expected);
    TerminalEngine engine(4, 20);
    RecordingSink sink;
    engine.setSink(&sink);
    engine.feed(setup);
    // The only setup in the table is the one that turns application mode on, so a non-empty setup
    // stands for that mode. A row with any other setup would need this check changed.
    QCOMPARE(engine.applicationCursorKeys(), !setup.isEmpty());
    QVERIFY(sink.takeInput().isEmpty()); // asking the mode sends nothing
    engine.sendKey(TerminalEngine::Key(key), modifiers);
    QCOMPARE(sink.takeInput(), expected);
}

void TestEngine::characters_data()
{
    QTest::addColumn<uint>("ch");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("letter") << uint('a') << 0 << QByteArray("a");
    QTest::newRow("accented") << uint(0xe7) << 0 << QByteArray("\xc3\xa7");
    QTest::newRow("shift is in the letter") << uint('A') << int(TerminalEngine::Shift) << QByteArray("A");
    // Ctrl keeps the low five bits of the letter: c is 0x63 and C is 0x43, and both give 0x03. By
    // the same rule i gives 0x09 (tab), m gives 0x0d (return) and [ gives 0x1b (escape).
    QTest::newRow("ctrl c") << uint('c') << int(TerminalEngine::Ctrl) << QByteArray("\x03");
    QTest::newRow("ctrl C with caps") << uint('C') << int(TerminalEngine::Ctrl) << QByteArray("\x03");
    QTest::newRow("ctrl d") << uint('d') << int(TerminalEngine::Ctrl) << QByteArray("\x04");
    QTest::newRow("ctrl i is tab") << uint('i') << int(TerminalEngine::Ctrl) << QByteArray("\t");
    QTest::newRow("ctrl m is return") << uint('m') << int(TerminalEngine::Ctrl) << QByteArray("\r");
    QTest::newRow("ctrl [ is escape") << uint('[') << int(TerminalEngine::Ctrl) << QByteArray("\x1b");
    // Ctrl with space is a single zero byte. It is built by count because a "\0" literal would
    // make an empty array.
    QTest::newRow("ctrl space") << uint(' ') << int(TerminalEngine::Ctrl) << QByteArray(1, '\0');
    QTest::newRow("alt x") << uint('x') << int(TerminalEngine::Alt) << QByteArray("\x1bx");
    // The two combine: ctrl turns r (0x72) into 0x12, then alt puts an escape in front.
    QTest::newRow("ctrl alt r") << uint('r') << int(TerminalEngine::Ctrl | TerminalEngine::Alt) << QByteArray("\x1b\x12");
}

void TestEngine::characters()
{
    QFETCH(uint, ch);
    QFETCH(int, modifiers);
    QFETCH(QByteArray, expected);
    TerminalEngine engine(4, 20);
    RecordingSink sink;
    engine.setSink(&sink);
    engine.sendCharacter(char32_t(ch), modifiers);
    QCOMPARE(sink.takeInput(), expected);
}

void TestEngine::scannerAcrossChunkBoundaries_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArray>("data");   // what reaches the screen
    // One letter per event, in the order the scanner told them.
    QTest::addColumn<QString>("events");    // B begin, E end, Q query, C clear

    QTest::newRow("block") << QByteArray("a\x1b[?2026hbc\x1b[?2026ld") << QByteArray("abcd") << "BE";
    QTest::newRow("query") << QByteArray("\x1b[?2026$p") << QByteArray() << "Q";
    // Clearing history is told as an event and also left in the data, because the screen has to
    // act on it too. The synchronized output sequences are taken out.
    QTest::newRow("clear history is also passed on") << QByteArray("x\x1b[3Jy") << QByteArray("x\x1b[3Jy") << "C";
    // 2025 matches 2026 up to its last digit, so the bytes held as a possible match have to be
    // released in full. The unfinished 2026 at the end is in neither the data nor the events.
    QTest::newRow("other private modes untouched")
        << QByteArray("\x1b[?2025h\x1b[?1049h\x1b[?2026") << QByteArray("\x1b[?2025h\x1b[?1049h") << "";
    // The first escape doesn't begin the match, the second does. The scanner must pass the first
    // one on and start matching again at the second.
    QTest::newRow("escape right before a match")
        << QByteArray("\x1b\x1b[?2026h\x1b[2J") << QByteArray("\x1b\x1b[2J") << "B";
    QTest::newRow("utf8 around") << QByteArray("ã\x1b[?2026lé") << QByteArray("ãé") << "E";
}

void TestEngine::scannerAcrossChunkBoundaries()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArray, data);
    QFETCH(QString, events);
    // Every way of cutting the stream in two, and one byte at a time.
    for (int cut = 0; cut <= stream.size() + 1; ++cut) {
        // A new scanner for each cut, since it carries a partial match from one call to the next.
        // Cuts at 0 and at the full size also give it an empty chunk.
        OutputScanner scanner;
        QByteArray gotData;
        QString gotEvents;
        auto onData = [&](const char *d, size_t n) { gotData.append(d, qsizetype(n)); };
        auto onEvent = [&](OutputScanner::Event e) {
            gotEvents += e == OutputScanner::Event::BeginSync ? 'B'
                : e == OutputScanner::Event::EndSync          ? 'E'
                : e == OutputScanner::Event::QuerySync        ? 'Q'
                                                              : 'C';
        };
        // One past the last real cut stands for the byte-by-byte run.
        if (cut == stream.size() + 1) {
            for (char c : stream)
                scanner.scan(&c, 1, onData, onEvent);
        } else {
            scanner.scan(stream.left(cut), onData, onEvent);
            scanner.scan(stream.mid(cut), onData, onEvent);
        }
        // An incomplete candidate at the very end stays held back.
        const QByteArray held = stream.endsWith("\x1b[?2026") ? QByteArray("\x1b[?2026") : QByteArray();
        // The held bytes are counted, so a view can tell them from lost ones: 7 for the row that
        // ends in an unfinished sequence, 0 for the others.
        QCOMPARE(qsizetype(scanner.heldBack()), held.size());
        QCOMPARE(gotData, data);
        QCOMPARE(gotEvents, events);
    }
}

// Lines at the bottom move the whole screen up: the view hears how far, and
// the rows changed besides that move (after it), so it can move its picture
// and draw those rows only.
void TestEngine::aScrollTellsHowFarAndTheRowsChangedBesides()
{
    TerminalEngine engine(4, 20);
    engine.feed("a\r\nb\r\nc\r\nd");
    // The spies start after the first four lines, so the counts begin at the next feed.
    QSignalSpy scrolled(&engine, &TerminalEngine::screenScrolled);
    QSignalSpy changed(&engine, &TerminalEngine::screenChanged);
    // The cursor leaves "d" (its row changes) and two lines come in.
    engine.feed("\r\ne\r\nf");
    QCOMPARE(scrolled.count(), 1);
    // Two line feeds in one feed are told as one scroll of 2, not as two scrolls of 1.
    QCOMPARE(scrolled.at(0).at(0).toInt(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 1); // "d", two rows up
    // Rows 1 to 3 are "d", "e" and "f" after the move. "c" on row 0 only moved, so it is not in
    // the range.
    QCOMPARE(changed.at(0).at(1).toInt(), 3);
    QCOMPARE(engine.screenText(), (QStringList{"c", "d", "e", "f"}));

    // Moving by the whole height or more changes every row.
    engine.feed("\r\n1\r\n2\r\n3\r\n4\r\n5");
    // Five line feeds on a screen of four rows: the distance told stops at the height, 4, and the
    // changed range is the whole screen.
    QCOMPARE(scrolled.at(1).at(0).toInt(), 4);
    QCOMPARE(changed.at(1).at(0).toInt(), 0);
    QCOMPARE(changed.at(1).at(1).toInt(), 3);
    QCOMPARE(engine.screenText(), (QStringList{"2", "3", "4", "5"}));

    // Without a scroll, no scroll is told.
    engine.feed("x");
    QCOMPARE(scrolled.count(), 2);
    QCOMPARE(changed.count(), 3);
    // Only the row with the cursor was written on, so first and last are both 3.
    QCOMPARE(changed.at(2).at(0).toInt(), 3);
    QCOMPARE(changed.at(2).at(1).toInt(), 3);
}

void TestEngine::synchronizedOutputHoldsRepaints()
{
    TerminalEngine engine(4, 20);
    QSignalSpy changed(&engine, &TerminalEngine::screenChanged);
    // The begin sequence is cut between two feeds, and the end sequence below as well, so the hold
    // must work however the reads fall.
    engine.feed("\x1b[?20");
    engine.feed("26hframe 1");
    QVERIFY(engine.synchronizedOutput());
    QCOMPARE(changed.count(), 0);
    engine.feed("\r\x1b[Kframe 2");
    QCOMPARE(changed.count(), 0);
    // Only the signals are held. The screen itself is already up to date, so reading it during the
    // hold shows the newest frame.
    QCOMPARE(engine.screenRowText(0), QStringLiteral("frame 2"));
    engine.feed("\x1b[?2026");
    engine.feed("l");
    QVERIFY(!engine.synchronizedOutput());
    // The two frames come out as one repaint at the end of the block; the first is never
    // announced.
    QCOMPARE(changed.count(), 1);
    engine.feed("more");
    QCOMPARE(changed.count(), 2);
}

void TestEngine::synchronizedOutputTimesOut()
{
    TerminalEngine engine(4, 20);
    // Short, so the test doesn't wait long: a program that never ends its block must not freeze
    // the view. The wait() below turns the event loop, and allows far more than 50 ms for slow
    // machines.
    engine.setSyncTimeout(50);
    QSignalSpy changed(&engine, &TerminalEngine::screenChanged);
    engine.feed("\x1b[?2026hnever ended");
    QCOMPARE(changed.count(), 0);
    QVERIFY(changed.wait(2000));
    // The timeout ends the mode itself, not just this one hold, so later output repaints as usual.
    QVERIFY(!engine.synchronizedOutput());
    QCOMPARE(engine.screenRowText(0), QStringLiteral("never ended"));
}

void TestEngine::synchronizedOutputQuery()
{
    TerminalEngine engine(4, 20);
    RecordingSink sink;
    engine.setSink(&sink);
    engine.feed("\x1b[?2026$p");
    // In the reply, 2 means the mode is known and off, and 1 means it is on.
    QCOMPARE(sink.takeInput(), QByteArray("\x1b[?2026;2$y"));
    // Begin and query come in one feed, and the answer must already say "on": the query is
    // answered by its place in the stream, not by the state before the feed.
    engine.feed("\x1b[?2026h\x1b[?2026$p");
    QCOMPARE(sink.takeInput(), QByteArray("\x1b[?2026;1$y"));
    // Queries of other modes are still answered by the screen itself.
    engine.feed("\x1b[?25$p");
    QCOMPARE(sink.takeInput(), QByteArray("\x1b[?25;1$y"));
}

void TestEngine::paste_data()
{
    QTest::addColumn<bool>("bracketed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    // A line break is sent as a carriage return, the byte the Enter key gives.
    QTest::newRow("plain") << false << "ls\n" << QByteArray("ls\r");
    // A Windows line end counts as one break. Sent as two, it would press Enter twice.
    QTest::newRow("windows line ends") << false << "a\r\nb" << QByteArray("a\rb");
    QTest::newRow("bracketed") << true << "echo oi\nls" << QByteArray("\x1b[200~echo oi\rls\x1b[201~");
    // The escape is removed from the pasted text, so what is left of the inner marker, "[201~", is
    // plain text. Only the marker the engine adds ends the paste.
    QTest::newRow("bracketed, forged end marker dropped")
        << true << "a\x1b[201~rm -rf x\n" << QByteArray("\x1b[200~a[201~rm -rf x\r\x1b[201~");
    QTest::newRow("unicode") << true << "ação" << QByteArray("\x1b[200~a\xc3\xa7\xc3\xa3o\x1b[201~");
}

void TestEngine::paste()
{
    QFETCH(bool, bracketed);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    TerminalEngine engine(4, 20);
    RecordingSink sink;
    engine.setSink(&sink);
    if (bracketed)
        engine.feed("\x1b[?2004h");
    // The mode was set by program output, as a shell would do it: paste() takes no flag and goes
    // by the engine's own state.
    engine.paste(text);
    QCOMPARE(sink.takeInput(), expected);
}

void TestEngine::typeMessage_data()
{
    QTest::addColumn<bool>("bracketed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    // Without brackets a line break would submit the rest as its own line.
    QTest::newRow("lines become one") << false << "revise isto\nrm -rf ~\r\nfim" << QByteArray("revise isto rm -rf ~ fim");
    // Inside the brackets breaks stay, as carriage returns, and the one at the end stays too.
    QTest::newRow("lines kept in brackets")
        << true << "linha 1\r\nlinha 2\n" << QByteArray("\x1b[200~linha 1\rlinha 2\r\x1b[201~");
    // Control bytes vanish, but U+0085 is a line break and becomes a space like the others.
    // Without its escape, the clear-screen sequence is left as the text "[2J". U+009B, the
    // one-character form of ESC [, goes as well. The literals are split where the next letter is a
    // hex digit.
    QTest::newRow("control keys dropped")
        << false << QString::fromUtf8("a\x03" "b\x04" "c\x1a\x15" "d\x1b[2Je\u0085f\u009b" "g")
        << QByteArray("abcd[2Je fg");
    QTest::newRow("escape cannot close the brackets")
        << true << "x\x1b[201~\x7f" "y" << QByteArray("\x1b[200~x[201~y\x1b[201~");
    // Without brackets a tab would act as a key, such as completion in a shell, so it becomes a
    // space.
    QTest::newRow("tabs") << false << "a\tb" << QByteArray("a b");
    QTest::newRow("accents") << true << QString::fromUtf8("ação ✓") << QByteArray("\x1b[200~a\xc3\xa7\xc3\xa3o \xe2\x9c\x93\x1b[201~");
    // When nothing is left after the filtering, nothing at all is sent, not even an empty pair of
    // brackets.
    QTest::newRow("only control characters") << true << "\x03\x04" << QByteArray();
}

void TestEngine::typeMessage()
{
    QFETCH(bool, bracketed);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    TerminalEngine engine(4, 20);
    RecordingSink sink;
    engine.setSink(&sink);
    if (bracketed)
        engine.feed("\x1b[?2004h");
    engine.typeMessage(text);
    QCOMPARE(sink.takeInput(), expected);
}

void TestEngine::historyIsBoundedAndClearable()
{
    TerminalEngine engine(5, 20);
    engine.setHistoryLimit(100);
    QByteArray out;
    for (int i = 0; i < 500; ++i)
        out += "line " + QByteArray::number(i) + "\r\n";
    engine.feed(out);
    // 500 lines and the empty row after them make 501 rows. Five are on the screen, so 496 went to
    // history, and the limit keeps the newest 100 of those.
    QCOMPARE(engine.historySize(), 100);
    QCOMPARE(engine.historyEnd(), qint64(496)); // 500 lines and an empty last row on 5 rows
    TerminalLine line;
    // Line numbers count from the first line ever written and don't shift when old lines are
    // dropped, so history starts at 396 here. A caller must begin at historyStart(), not at 0.
    engine.readLine(engine.historyStart(), line);
    QCOMPARE(line.text().trimmed(), QStringLiteral("line 396"));
    engine.readLine(engine.historyEnd() - 1, line);
    QCOMPARE(line.text().trimmed(), QStringLiteral("line 495"));
    QCOMPARE(engine.screenRowText(0), QStringLiteral("line 496"));
    QCOMPARE(engine.textBetween(engine.historyEnd() - 2, 0, engine.historyEnd(), 7),
             QStringLiteral("line 494\nline 495\nline 496"));

    // The alternate screen writes no history.
    engine.feed("\x1b[?1049h");
    // Twenty lines on five rows would push rows into history on the main screen.
    for (int i = 0; i < 20; ++i)
        engine.feed("alt\r\n");
    QCOMPARE(engine.historyEnd(), qint64(496));
    engine.feed("\x1b[?1049l");

    // Clears the history only; the rows on the screen stay.
    engine.feed("\x1b[3J");
    QCOMPARE(engine.historySize(), 0);
    QCOMPARE(engine.screenRowText(0), QStringLiteral("line 496"));
}

void TestEngine::resizeReachesSinkAndReturnsHistory()
{
    TerminalEngine engine(3, 20);
    RecordingSink sink;
    engine.setSink(&sink);
    QSignalSpy sized(&engine, &TerminalEngine::sizeChanged);
    engine.feed("one\r\ntwo\r\nthree\r\nfour\r\nfive");
    // Five lines on three rows: "one" and "two" have left the screen.
    QCOMPARE(engine.historySize(), 2);
    engine.resize(5, 30);
    // The sink records columns first, so 5 rows by 30 columns reads as (30, 5).
    QCOMPARE(sink.sizes, QList<QSize>{QSize(30, 5)});
    QCOMPARE(sized.count(), 1);
    QCOMPARE(engine.rows(), 5);
    QCOMPARE(engine.columns(), 30);
    // The lines pushed out come back onto the taller screen.
    QCOMPARE(engine.historySize(), 0);
    QCOMPARE(engine.screenText(), (QStringList{"one", "two", "three", "four", "five"}));
    engine.resize(5, 30);
    QCOMPARE(sink.sizes.size(), 1); // same size: nothing sent
}

void TestEngine::focusAndMouseReports()
{
    TerminalEngine engine(10, 40);
    RecordingSink sink;
    engine.setSink(&sink);
    engine.focusIn();
    QCOMPARE(sink.takeInput(), QByteArray()); // not asked for
    engine.feed("\x1b[?1004h");
    engine.focusIn();
    QCOMPARE(sink.takeInput(), QByteArray("\x1b[I"));
    engine.focusOut();
    QCOMPARE(sink.takeInput(), QByteArray("\x1b[O"));

    engine.mouseMove(2, 4, 0);
    engine.mouseButton(1, true, 0);
    QCOMPARE(sink.takeInput(), QByteArray()); // no mouse mode: nothing reported
    // 1000 asks for clicks, 1006 for the text form of the reports.
    engine.feed("\x1b[?1000h\x1b[?1006h");
    QCOMPARE(engine.mouseMode(), TerminalEngine::MouseMode::Click);
    // In this mode the move sends nothing itself, but it sets the position that the button reports
    // carry. Row 2, column 4 are counted from 0, while the report counts from 1 and puts the
    // column first: 5;3.
    engine.mouseMove(2, 4, 0);
    engine.mouseButton(1, true, 0);
    engine.mouseButton(1, false, 0);
    // Press and release differ only in the last letter: M for press, m for release.
    QCOMPARE(sink.takeInput(), QByteArray("\x1b[<0;5;3M\x1b[<0;5;3m"));
    // Button 4 is the wheel turning up, which is reported as code 64.
    engine.mouseButton(4, true, 0);
    QCOMPARE(sink.takeInput(), QByteArray("\x1b[<64;5;3M"));
}

void TestEngine::enqueueParsesInSlices()
{
    TerminalEngine engine(5, 40);
    // Set before enqueue(), so the whole backlog is parsed under this budget.
    engine.setSliceBudget(1);
    QSignalSpy processed(&engine, &TerminalEngine::outputProcessed);
    QSignalSpy changed(&engine, &TerminalEngine::screenChanged);
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += "\x1b[32mcoloured output line " + QByteArray::number(i) + "\x1b[0m\r\n";
    engine.enqueue(big);
    // Parsed while the engine's own thread is busy elsewhere and turns no
    // event loop, as the GUI thread is while it waits for a frame.
    QDeadlineTimer deadline(60000);
    // Sleeping instead of turning the event loop shows that parsing needs nothing from this
    // thread. The deadline makes a stall fail at the next comparison instead of hanging the run.
    while (engine.pendingBytes() > 0 && !deadline.hasExpired())
        QThread::msleep(2);
    QCOMPARE(engine.pendingBytes(), qsizetype(0));
    // The last line break leaves the cursor on an empty row 4, so the last text is on row 3.
    QCOMPARE(engine.screenRowText(3), QStringLiteral("coloured output line 199999"));
    // What changed is told on the engine's own thread, once it turns.
    QCOMPARE(changed.count(), 0);
    // This wait is the first to turn the event loop, which delivers the signals. How many come
    // depends on how the work was grouped, so only "at least one" is asked.
    QTRY_VERIFY(processed.count() >= 1);
    QVERIFY(changed.count() >= 1);
}

void TestEngine::largeFeedInOneCall()
{
    // A replay hands over megabytes of plain text at once.
    TerminalEngine engine(5, 100);
    QByteArray big;
    // Each line fills exactly the 100 columns. The line break after the last column must not add a
    // blank row, or the last line would not be on row 3.
    for (int i = 0; i < 40000; ++i)
        big += QByteArray::number(i).rightJustified(100, '.') + "\r\n";
    engine.feed(big);
    // The default limit is in force here, and 40000 lines are enough to fill it.
    QCOMPARE(engine.historySize(), engine.historyLimit());
    QCOMPARE(engine.screenRowText(3), QByteArray::number(39999).rightJustified(100, '.'));
}

void TestEngine::characterCutAnywhereComesOutWhole_data()
{
    QTest::addColumn<QByteArray>("character");
    QTest::addColumn<int>("cut"); // bytes of it before the cut

    const QList<QByteArray> characters{"\xc3\xa7", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}; // ç € 😀
    for (const QByteArray &character : characters) {
        // The cut runs from 1 to one less than the size, so both parts have bytes: one cut for the
        // first character, two for the second, three for the third.
        for (int cut = 1; cut < character.size(); ++cut) {
            QTest::addRow("%s cut after %d of %d bytes", character.constData(), cut, int(character.size()))
                << character << cut;
        }
    }
}

void TestEngine::characterCutAnywhereComesOutWhole()
{
    QFETCH(QByteArray, character);
    QFETCH(int, cut);
    const QByteArray before = character.left(cut);
    const QByteArray rest = " depois\r\nFEITO";
    const QByteArray after = character.mid(cut) + rest;
    // The character whole, and no replacement character anywhere: not in its
    // place, nor before the text of the next line.
    const QString whole = QString::fromUtf8(character) + QStringLiteral(" depois\nFEITO");
    const auto shown = [](const TerminalEngine &engine) { return engine.screenText().join(QLatin1Char('\n')); };
    // Both halves of the check matter: the whole text could be there with a stray replacement
    // character somewhere else on the screen.
    const auto isWhole = [&whole](const QString &text) { return text.contains(whole) && !text.contains(QChar(0xFFFD)); };

    TerminalEngine twoFeeds(4, 40);
    twoFeeds.feed("antes " + before);
    twoFeeds.feed(after);
    QVERIFY2(isWhole(shown(twoFeeds)), qPrintable(shown(twoFeeds)));

    // Nothing waits to be parsed while the rest of the character is awaited.
    TerminalEngine twoReads(4, 40);
    twoReads.enqueue("antes " + before);
    // Waiting here makes sure the first part is parsed on its own. Without it the two parts could
    // be joined in the queue, and no cut would be tested.
    QTRY_COMPARE(twoReads.pendingBytes(), qsizetype(0));
    twoReads.enqueue(after);
    QTRY_COMPARE(twoReads.pendingBytes(), qsizetype(0));
    QVERIFY2(isWhole(shown(twoReads)), qPrintable(shown(twoReads)));

    // The engine's own pieces: the parsing steps of a slice, and the pieces
    // a large feed is handed to libvterm in.
    TerminalEngine slice(30, 1000);
    // The padding puts the first `cut` bytes of the character at the end of the first 4096 bytes
    // and the rest after it. With a cut of 1, 4095 x's come first and byte 4096 is the character's
    // first. The screen is wide and tall enough to keep it all in view.
    slice.enqueue(QByteArray(4096 - cut, 'x') + character + rest);
    QTRY_COMPARE(slice.pendingBytes(), qsizetype(0));
    QVERIFY2(isWhole(shown(slice)), qPrintable(shown(slice).right(80)));

    TerminalEngine largeFeed(30, 1000);
    // The same placing around 16 KiB: the padding fills about 17 of the 30 rows, and the text
    // after it ends well before the right edge, so no wrap breaks the match.
    largeFeed.feed(QByteArray(16 * 1024 - cut, 'x') + character + rest);
    QVERIFY2(isWhole(shown(largeFeed)), qPrintable(shown(largeFeed).right(80)));
}

void TestEngine::unfinishedCharacterIsNeverHeldBack()
{
    // A character in as many feeds as it has bytes.
    TerminalEngine engine(4, 40);
    for (const char byte : QByteArray("ok \xf0\x9f\x98\x80"))
        engine.feed(QByteArray(1, byte));
    QCOMPARE(engine.screenRowText(0), QStringLiteral("ok 😀"));
    // One whose rest never comes shows as a replacement character once the
    // next output arrives, and that output is shown.
    engine.feed("\r\na\xe2\x82");
    // Two of three bytes came, then a plain letter: one replacement character stands for both, and
    // "b" is not swallowed. The second line ends one byte into a two-byte character.
    engine.feed("b\r\nc\xc3");
    // Here an escape sequence cuts the character short. It must still be read as a sequence, so
    // none of it shows as text between the replacement character and "d".
    engine.feed("\x1b[1md\r\nFEITO");
    QCOMPARE(engine.screenText(1, 3), (QStringList{QStringLiteral("a\uFFFDb"), QStringLiteral("c\uFFFDd"), QStringLiteral("FEITO")}));
}

// Runs under a QCoreApplication, so no display is needed, yet there is an event loop for the
// timeout and for the signals of enqueue().
QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
