/*
 * Checks the frame codec, the terminal mode tracker, the scrollback and the command-line parser in
 * process, with no server, socket or terminal. Most tests are table-driven: a `_data` slot lists
 * the inputs with the expected results, and the slot of the same name runs once for each row. The
 * stream tests feed one parser object several pieces in a row, because what matters is the state
 * it carries from one feed to the next. The helpers at the top turn Qt byte arrays into the
 * std::string the code under test takes, and build frame headers by hand so that expected bytes
 * don't come from the encoder being checked.
 */
#include "pty/PtyFixtures.h"

#include "../../pty-server/CommandLine.h"
#include "../../pty-server/ModeTracker.h"
#include "../../pty-server/Scrollback.h"

#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace vpty;

namespace {

// Passes the size explicitly, so zero bytes inside a frame survive; building from the pointer
// alone would stop at the first one.
std::string bytes(const QByteArray &a)
{
    return std::string(a.constData(), size_t(a.size()));
}

// One type byte, then the length as four bytes, highest first: 70000 is 0x00011170 and gives 00 01
// 11 70. The length needn't match any payload, which lets rows announce frames that are cut short
// or too large.
QByteArray header(char type, quint32 length)
{
    QByteArray h(1, type);
    h.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    return h;
}

// Turns "1,2,3" into feed boundaries. An empty text gives an empty list, since empty parts are
// skipped; otherwise it would yield a cut at 0.
QList<int> cutsFrom(const QString &text)
{
    QList<int> cuts;
    for (const auto &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        cuts.append(part.toInt());
    return cuts;
}

} // namespace

// The frame codec, the replay state and the command line, checked directly.
class ProtocolTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The last check of writeAllWritesEverything writes to a pipe nobody reads. By default
        // that signal would end the whole test process; ignored, the write fails with an error
        // instead.
        std::signal(SIGPIPE, SIG_IGN);
    }

    void encodesFramesByteForByte()
    {
        // The literals hold zero bytes, so their lengths are given: 5 for a bare header, 9 for a
        // header with four payload bytes.
        QCOMPARE(frame(Frame::Kill, {}), std::string("k\0\0\0\0", 5));
        // Columns come before rows, each as two bytes, high byte first: 120 is 0x0078 and 40 is
        // 0x0028. The type byte 0x72 is 'r'.
        QCOMPARE(frame(Frame::Resize, resizePayload(120, 40)), std::string("\x72\0\0\0\x04\0\x78\0\x28", 9));
        QCOMPARE(frame(Frame::Exit, u32Payload(130)), std::string("x\0\0\0\x04\0\0\0\x82", 9));
        QCOMPARE(frame(Frame::Attach, {}).size(), size_t(5));
        // 70000 needs more than 16 bits, so a length written with only its two low bytes would
        // show up here.
        const std::string big(70000, 'z');
        const auto encoded = frame(Frame::Output, big);
        QCOMPARE(encoded.substr(0, 5), std::string("o\0\x01\x11\x70", 5));
        QCOMPARE(encoded.substr(5), big);
    }

    // Feeds the stream cut at the given offsets; each row lists the frames
    // (type and payload) completed after every feed.
    void decodesAcrossChunks_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("cuts");
        QTest::addColumn<QStringList>("perFeed");
        QTest::addColumn<int>("leftover");

        const QByteArray ten = header('i', 10) + "0123456789";
        // Four of the five header bytes: no frame can come out, and all four must stay buffered.
        QTest::newRow("header only") << header('o', 3).left(4) << QString() << QStringList{QString()} << 4;
        // The cut at 8 falls after the 5 header bytes and 3 payload bytes, leaving 7 for the
        // second feed.
        QTest::newRow("payload split 3 and 7") << ten << QStringLiteral("8") << QStringList{QString(), QStringLiteral("i:0123456789")} << 0;
        // Fourteen cuts make fifteen feeds of one byte; only the last completes the frame.
        QTest::newRow("byte by byte") << ten << QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14")
                                     << (QStringList() << QString() << QString() << QString() << QString() << QString()
                                                       << QString() << QString() << QString() << QString() << QString()
                                                       << QString() << QString() << QString() << QString()
                                                       << QStringLiteral("i:0123456789"))
                                     << 0;
        // The third frame announces 4 payload bytes but brings 2, so its 5 + 2 = 7 bytes are the
        // leftover.
        const QByteArray two = header('o', 2) + "ab" + header('a', 0) + header('r', 4) + QByteArray("\0x", 2);
        QTest::newRow("two whole and half a third") << two << QString() << QStringList{QStringLiteral("o:ab|a:")} << 7;
        QTest::newRow("unknown type is still a frame") << header('z', 1) + "q" << QString() << QStringList{QStringLiteral("z:q")} << 0;
        QTest::newRow("empty payloads back to back") << header('k', 0) + header('a', 0) << QStringLiteral("5")
                                                     << QStringList{QStringLiteral("k:"), QStringLiteral("a:")} << 0;
        // 8388609 is one above the cap. The frame completed before it is still returned, while the
        // bad header and the bytes behind it are discarded, hence a leftover of 0.
        QTest::newRow("length over the cap drops the buffer")
            << header('o', 1) + "x" + header('i', 8388609) + "tail" << QString() << QStringList{QStringLiteral("o:x")} << 0;
        // The cut at 5 puts the oversize header alone in the first feed. Nothing of its announced
        // length is waited for: the next feed is read as a new header.
        QTest::newRow("after an oversize length the next feed starts afresh")
            << header('i', 0x7fffffff) + header('i', 2) + "ok" << QStringLiteral("5")
            << QStringList{QString(), QStringLiteral("i:ok")} << 0;
    }

    void decodesAcrossChunks()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, cuts);
        QFETCH(QStringList, perFeed);
        QFETCH(int, leftover);

        FrameReader reader;
        QList<int> bounds = cutsFrom(cuts);
        // The end of the stream is the last boundary, so a row without cuts is fed in one piece.
        bounds.append(stream.size());
        int from = 0;
        for (int i = 0; i < bounds.size(); ++i) {
            const auto frames = reader.feed(bytes(stream.mid(from, bounds[i] - from)));
            QStringList got;
            for (const auto &f : frames)
                got << QString::fromLatin1(QByteArray(1, char(f.type)) + ':' + QByteArray::fromStdString(f.payload));
            // A feed that completes no frame joins to an empty string, matching the empty entries
            // in the rows.
            QCOMPARE(got.join(QLatin1Char('|')), perFeed.value(i));
            from = bounds[i];
        }
        QCOMPARE(int(reader.buffer().size()), leftover);
    }

    void decodesAFrameAtTheCap()
    {
        FrameReader reader;
        const std::string payload(kMaxFramePayload, 'p');
        // A length equal to the cap is accepted; the empty result only means that the payload is
        // still awaited. The payload then arrives in two feeds.
        QVERIFY(reader.feed(bytes(header('o', kMaxFramePayload))).empty());
        QVERIFY(reader.feed(payload.substr(0, 1000)).empty());
        const auto frames = reader.feed(payload.substr(1000));
        QCOMPARE(frames.size(), size_t(1));
        QCOMPARE(frames[0].payload.size(), size_t(kMaxFramePayload));
        QVERIFY(reader.buffer().empty());
    }

    void writeAllWritesEverything()
    {
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        // Writing nothing counts as success and must leave the pipe empty: the read below finds
        // just the five bytes of "hello".
        QVERIFY(writeAll(fds[1], {}));
        QVERIFY(writeAll(fds[1], "hello"));
        char buf[16] = {};
        QCOMPARE(::read(fds[0], buf, sizeof buf), ssize_t(5));
        ::close(fds[0]);
        QVERIFY(!writeAll(fds[1], "gone")); // SIGPIPE is ignored for this test
        ::close(fds[1]);
    }

    void tracksModes_data()
    {
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QByteArray>("restore");
        QTest::addColumn<bool>("alt");

        // Lets the rows write '~' for the escape character. A literal "\x1b" followed by a hex
        // digit would be read as one longer escape.
        auto e = [](const char *s) { return QString::fromLatin1(s).replace(QLatin1Char('~'), QChar(0x1b)); };
        QTest::newRow("fresh") << QStringList() << QByteArray() << false;
        QTest::newRow("alt screen on") << QStringList{e("~[?1049h")} << QByteArray() << true;
        QTest::newRow("alt screen off again") << QStringList{e("~[?1049h~[?1049l")} << QByteArray() << false;
        QTest::newRow("old alt screen") << QStringList{e("~[?47h")} << QByteArray() << true;
        // Modes set together come back as one sequence each, and 9 is left out as untracked.
        QTest::newRow("several modes, untracked ignored") << QStringList{e("~[?25;1000;9h")} << QByteArray("\x1b[?25h\x1b[?1000h") << false;
        // A mode that was reset is restored as an explicit reset, unlike one never mentioned,
        // which yields nothing.
        QTest::newRow("reset after set") << QStringList{e("~[?25h~[?25l")} << QByteArray("\x1b[?25l") << false;
        QTest::newRow("split after ESC") << QStringList{e("~"), e("[?2004h")} << QByteArray("\x1b[?2004h") << false;
        QTest::newRow("split inside parameters") << QStringList{e("~[?10"), e("06h")} << QByteArray("\x1b[?1006h") << false;
        QTest::newRow("no private marker") << QStringList{e("~[2J")} << QByteArray() << false;
        QTest::newRow("question mark with u") << QStringList{e("~[?1u")} << QByteArray() << false;
        // The output is ordered by mode number, not by arrival: 2004, 1, 1006 comes back as 1,
        // 1006, 2004.
        QTest::newRow("ascending order") << QStringList{e("~[?2004h~[?1h~[?1006h")} << QByteArray("\x1b[?1h\x1b[?1006h\x1b[?2004h") << false;
        // ">" pushes flags, "<" pops entries and "=" changes the top entry. Here 1 and 3 are
        // pushed and one is popped, leaving 1.
        QTest::newRow("kitty push push pop") << QStringList{e("~[>1u~[>3u~[<u")} << QByteArray("\x1b[>1u") << false;
        QTest::newRow("kitty pop more than held") << QStringList{e("~[>1u~[>3u~[<5u")} << QByteArray() << false;
        // Operation 2 adds bits: 1 | 4 = 5. The next row uses operation 3, which clears them: 5 &
        // ~1 = 4. With no operation given, the value replaces the top entry.
        QTest::newRow("kitty set or") << QStringList{e("~[>1u~[=4;2u")} << QByteArray("\x1b[>5u") << false;
        QTest::newRow("kitty set and-not") << QStringList{e("~[>1u~[=4;2u~[=1;3u")} << QByteArray("\x1b[>4u") << false;
        QTest::newRow("kitty set replace") << QStringList{e("~[>1u~[=4;2u~[=1;3u~[=7u")} << QByteArray("\x1b[>7u") << false;
        // Setting flags on an empty stack is restored as a push of 6; clearing bits there, as in
        // the next row, leaves nothing to restore.
        QTest::newRow("kitty set on empty") << QStringList{e("~[=6u")} << QByteArray("\x1b[>6u") << false;
        QTest::newRow("kitty set on empty and-not") << QStringList{e("~[=6;3u")} << QByteArray() << false;
        QTest::newRow("kitty pop zero pops one") << QStringList{e("~[>2u~[>9u~[<0u")} << QByteArray("\x1b[>2u") << false;
        // Counted after the "[": the question mark, 62 zeros and the 1 make 64 bytes, and the
        // leading zeros still parse to mode 1. One more zero passes the limit, so the sequence is
        // dropped, yet the one following it must still be recognised.
        QTest::newRow("64 bytes then final is handled")
            << QStringList{e("~[?") + QString(62, QLatin1Char('0')) + QStringLiteral("1h")} << QByteArray("\x1b[?1h") << false;
        QTest::newRow("65 bytes are abandoned and the rest is plain output")
            << QStringList{e("~[?") + QString(63, QLatin1Char('0')) + QStringLiteral("1h~[?25h").replace(QLatin1Char('~'), QChar(0x1b))}
            << QByteArray("\x1b[?25h") << false;
        // Resetting 47 doesn't leave the alternate screen while 1049 and 1047 are still set. The
        // screen is reported only through altScreen(), so restore() holds just mode 1.
        QTest::newRow("alt modes never restored") << QStringList{e("~[?1049h~[?1047h~[?47l~[?1h")} << QByteArray("\x1b[?1h") << true;
    }

    void tracksModes()
    {
        QFETCH(QStringList, chunks);
        QFETCH(QByteArray, restore);
        QFETCH(bool, alt);
        ModeTracker tracker;
        // One tracker takes all the chunks, so a sequence split between two must be remembered
        // from the first.
        for (const auto &chunk : chunks)
            tracker.feed(bytes(chunk.toLatin1()));
        QCOMPARE(QByteArray::fromStdString(tracker.restore()), restore);
        QCOMPARE(tracker.altScreen(), alt);
    }

    void kittyStackKeepsSixteen()
    {
        ModeTracker tracker;
        // Pushes 1 to 17, one more than the stack holds. The oldest entry is dropped, leaving 2 at
        // the front and 17 at the back.
        for (int i = 1; i <= 17; ++i)
            tracker.feed("\x1b[>" + std::to_string(i) + "u");
        QCOMPARE(tracker.kittyStack().size(), size_t(16));
        QCOMPARE(tracker.kittyStack().front(), 2LL);
        QCOMPARE(tracker.kittyStack().back(), 17LL);
    }

    void scrollbackTrims()
    {
        Scrollback history;
        std::string fill(Scrollback::kDefaultLimit, 'a');
        // Two line feeds show which one the trim picks: starting after this one leaves 700000
        // bytes once "b" is added, starting after the later one would leave 300000.
        fill[Scrollback::kDefaultLimit - 700000] = '\n';
        fill[Scrollback::kDefaultLimit - 300000] = '\n';
        history.append(fill);
        // Exactly at the limit nothing is trimmed; the single byte appended next triggers it.
        QCOMPARE(history.bytes().size(), Scrollback::kDefaultLimit);
        history.append("b");
        // Kept: after the first line feed within the last 1 MiB.
        QCOMPARE(history.bytes().size(), size_t(700000));
        QCOMPARE(history.bytes().back(), 'b');

        Scrollback flat;
        flat.append(std::string(Scrollback::kDefaultLimit + 5, 'c'));
        // With no line feed to start after, half the limit is kept.
        QCOMPARE(flat.bytes().size(), Scrollback::kDefaultLimit / 2);
        // The room the trim left is given back on request; the bytes stay.
        QVERIFY(flat.bytes().capacity() > Scrollback::kDefaultLimit);
        flat.releaseSpare();
        // Allows 64 KiB of slack, as the string may reserve somewhat more than it holds.
        QVERIFY(flat.bytes().capacity() < Scrollback::kDefaultLimit / 2 + 65536);
        QCOMPARE(flat.bytes(), std::string(Scrollback::kDefaultLimit / 2, 'c'));
        flat.append("d");
        QCOMPARE(flat.bytes().back(), 'd');

        // Without a line feed to start after, what is kept still starts at a
        // character, not inside one.
        Scrollback euros;
        std::string text;
        // Stops just above the limit with whole three-byte characters, so the append must trim.
        while (text.size() <= Scrollback::kDefaultLimit)
            text += "\xe2\x82\xac";
        euros.append(text);
        // 0xe2 is the first byte of the character. The cast matters where char is signed, since
        // the byte would otherwise compare as a negative number.
        QCOMPARE(int(static_cast<unsigned char>(euros.bytes().front())), 0xe2);
        QCOMPARE(int(euros.bytes().size() % 3), 0);
    }

    void parsesCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QStringList>("program");

        QTest::newRow("nothing") << QStringList() << false << 0 << 0 << QString() << QStringList();
        QTest::newRow("mode only") << QStringList{"open"} << false << 0 << 0 << QString() << QStringList();
        // A missing program is no parse error; the size falls back to 24 rows and 80 columns.
        QTest::newRow("no program") << QStringList{"open", "/s"} << true << 24 << 80 << QString() << QStringList();
        QTest::newRow("plus sign") << QStringList{"serve", "/s", "--rows", "+30", "--", "sh"} << true << 30 << 80 << QString() << QStringList{"sh"};
        // A value that isn't wholly a number keeps the default instead of failing, so "9z" doesn't
        // become 9.
        QTest::newRow("not a number") << QStringList{"serve", "/s", "--rows", "x1", "--cols", "9z", "--", "sh"} << true << 24 << 80 << QString() << QStringList{"sh"};
        // Out of range also means the default, not a wrapped value: 70000 cut to 16 bits would be
        // 4464.
        QTest::newRow("too big") << QStringList{"serve", "/s", "--rows", "70000", "--", "sh"} << true << 24 << 80 << QString() << QStringList{"sh"};
        QTest::newRow("last value wins") << QStringList{"serve", "/s", "--cols", "100", "--home", "/a", "--cols", "120", "--home", "/b", "--", "sh"}
                                         << true << 24 << 120 << QStringLiteral("/b") << QStringList{"sh"};
        QTest::newRow("options after -- belong to the program") << QStringList{"serve", "/s", "--", "sh", "--rows", "5"}
                                                                << true << 24 << 80 << QString() << QStringList{"sh", "--rows", "5"};
        // The word after --home is taken as it stands, even when it looks like an option. The "--"
        // then ends the options with no program behind it.
        QTest::newRow("home takes any word") << QStringList{"open", "/s", "--home", "--rows", "--"} << true << 24 << 80 << QStringLiteral("--rows") << QStringList();
        QTest::newRow("home last") << QStringList{"open", "/s", "--home"} << false << 0 << 0 << QString() << QStringList();
        // A missing value fails the whole parse, while a malformed one is tolerated.
        QTest::newRow("rows last") << QStringList{"serve", "/s", "--rows"} << false << 0 << 0 << QString() << QStringList();
        QTest::newRow("unknown word") << QStringList{"serve", "/s", "-x", "--", "sh"} << false << 0 << 0 << QString() << QStringList();
        QTest::newRow("case matters") << QStringList{"serve", "/s", "--ROWS", "3", "--", "sh"} << false << 0 << 0 << QString() << QStringList();
    }

    void parsesCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        std::vector<std::string> words;
        for (const auto &a : args)
            words.push_back(a.toStdString());
        const auto line = parseCommandLine(words);
        QCOMPARE(line.has_value(), ok);
        // A refused line holds no value to look into, so the other columns of such rows are never
        // compared.
        if (!ok)
            return;
        // The casts match the int columns, since QTEST compares with a column of the same type.
        QTEST(int(line->rows), "rows");
        QTEST(int(line->cols), "cols");
        // An absent home is compared as an empty string, which is what rows without --home list.
        QTEST(line->home ? QString::fromStdString(*line->home) : QString(), "home");
        QStringList program;
        for (const auto &p : line->program)
            program << QString::fromStdString(p);
        QTEST(program, "program");
    }
};

QTEST_GUILESS_MAIN(ProtocolTest)
#include "tst_protocol.moc"
