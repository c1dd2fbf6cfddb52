// Fitting a task row's meta line into the cells of its width: the order in
// which parts are shortened and given up, the clock texts, and counting
// cells by user-perceived characters.

#include "TaskRow/TaskRowMeta.h"

#include <QtTest>

namespace {

// A fixed moment in UTC, passed to the code under test in place of the system time, so texts such
// as "45s" come out the same on any day and in any time zone.
const QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

// Turns the table's "-" into a missing part. An empty string stays a present but empty value, so
// the two can't be confused in a comparison.
std::optional<QString> part(const QString &text)
{
    if (text == u"-")
        return std::nullopt;
    return text;
}

// The offsets fix the texts the table expects: 45 seconds of age read "45s" and 61 elapsed seconds
// read "1:01". Waiting and working need no start time and get a null one. An unknown word falls
// through to working.
TaskRowMeta::Clock clockOf(const QString &kind)
{
    if (kind == u"age")
        return {TaskRowMeta::ClockKind::age, now.addSecs(-45)};
    if (kind == u"elapsed")
        return {TaskRowMeta::ClockKind::elapsed, now.addSecs(-61)};
    if (kind == u"waiting")
        return {TaskRowMeta::ClockKind::waiting, {}};
    return {TaskRowMeta::ClockKind::working, {}};
}

} // namespace

// Checks how a row's facts become text that fits a given number of terminal-like cells. The main
// table feeds fit(), which shortens and drops parts until the line fits or the clock alone is
// left; the smaller tables test the pieces it relies on, namely the clock texts, the cut in the
// middle and the cell count. Nothing is shared between cases but the constant time, and each table
// writes a missing optional part as "-".
class TaskRowMetaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The widths follow one sum: the cells of the parts, 3 for each separator between them, and 2
    // more when a fork is shown. When space runs out, a long branch is cut, the project is held to
    // 12, the fork loses its word, the counts go before the note, and a branch left with under 8
    // cells goes.
    void fit_data()
    {
        QTest::addColumn<int>("fork"); // -1: no fork
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<bool>("showDiff");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("shown"); // fork, project, branch, diff, note, clock
        QTest::addColumn<int>("width");

        // U+2212, the real minus sign, not the hyphen on the keyboard. A hyphen in the expected
        // texts would not compare equal.
        const QString minus = QString(QChar(0x2212));
        // The parts take 7 + 4 + 5 + 6 + 3 + 3 = 28 cells, five separators take 15 and the fork 2
        // more, which makes 45.
        QTest::newRow("enough room: every part whole")
            << 3 << "loja" << "login" << 12 << 3 << true << "3/7" << "age" << 80
            << QStringList{"passo 3", "loja", "login", "+12 " + minus + "3", "3/7", "45s"} << 45;
        QTest::newRow("only a clock: no separator")
            << -1 << "-" << "" << 0 << 0 << true << "-" << "age" << 26
            << QStringList{"-", "-", "-", "-", "-", "45s"} << 3;
        // The clock and its separator take 6 of the 20 cells and leave 14 for the branch: 7 in
        // front, the ellipsis, and 6 at the end.
        QTest::newRow("the branch is cut in the middle first")
            << -1 << "-" << "feature-very-long-branch" << 0 << 0 << false << "-" << "age" << 20
            << QStringList{"-", "-", "feature…branch", "-", "-", "45s"} << 20;
        // Whole, the line would need 19 + 5 + 3 + 6 = 33 cells. With the project at 12 it needs
        // 26, so the branch can stay uncut.
        QTest::newRow("a long project is cut to 12 to make room for the branch")
            << -1 << "loja-principal-nova" << "login" << 0 << 0 << false << "-" << "age" << 30
            << QStringList{"-", "loja-princi…", "login", "-", "-", "45s"} << 26;
        // The line needs 24 cells and has 20. The project is already at its limit, so the note is
        // given up: 12 + 3 + 3 = 18.
        QTest::newRow("a project of exactly 12 stays whole")
            << -1 << "abcdefghijkl" << "" << 0 << 0 << false << "3/7" << "age" << 20
            << QStringList{"-", "abcdefghijkl", "-", "-", "-", "45s"} << 18;
        QTest::newRow("a project of 13 becomes 11 and an ellipsis")
            << -1 << "abcdefghijklm" << "" << 0 << 0 << false << "3/7" << "age" << 20
            << QStringList{"-", "abcdefghijk…", "-", "-", "-", "45s"} << 18;
        // With "passo 3" the line takes 21 cells. The bare number saves 6, and 15 fits without
        // touching the counts.
        QTest::newRow("the fork becomes the bare step number")
            << 3 << "-" << "" << 12 << 0 << true << "-" << "age" << 17
            << QStringList{"3", "-", "-", "+12", "-", "45s"} << 15;
        // All three parts need 18 cells. Without the counts, 3 + 3 + 3 = 9 fits in 12 and the note
        // survives.
        QTest::newRow("the counts go before the note")
            << -1 << "-" << "" << 12 << 3 << true << "3/7" << "age" << 12
            << QStringList{"-", "-", "-", "-", "3/7", "45s"} << 9;
        // Beside "loja" and the clock the branch would get 17 - 4 - 3 - 6 = 4 cells, under the
        // least of 8, so it is dropped instead of cut.
        QTest::newRow("a branch that never gets 8 cells goes, a short project stays")
            << -1 << "loja" << "feature/login-flow" << 0 << 0 << false << "-" << "age" << 17
            << QStringList{"-", "loja", "-", "-", "-", "45s"} << 10;
        // Even at 12 cells the project is too long beside a clock of 15. What is left is 24 - 15 -
        // 3 = 6 cells: five characters and the ellipsis.
        QTest::newRow("the project is cut to its room after the branch went")
            << -1 << "loja-principal" << "login-flow" << 0 << 0 << false << "-" << "waiting" << 24
            << QStringList{"-", "loja-…", "-", "-", "-", "precisa de você"} << 24;
        // The clock is neither cut nor dropped, so the result may be wider than asked for: 15
        // cells in a width of 4.
        QTest::newRow("very narrow: only the clock stays, whole")
            << 3 << "loja" << "login" << 1 << 1 << true << "3/7" << "waiting" << 4
            << QStringList{"-", "-", "-", "-", "-", "precisa de você"} << 15;
        QTest::newRow("counts off: no diff part")
            << -1 << "-" << "main" << 12 << 3 << false << "-" << "age" << 80
            << QStringList{"-", "-", "main", "-", "-", "45s"} << 10;
        QTest::newRow("no changed lines: no diff part")
            << -1 << "-" << "main" << 0 << 0 << true << "-" << "age" << 80
            << QStringList{"-", "-", "main", "-", "-", "45s"} << 10;
        QTest::newRow("only deletions")
            << -1 << "-" << "" << 0 << 3 << true << "-" << "age" << 80
            << QStringList{"-", "-", "-", minus + "3", "-", "45s"} << 8;
        // The text is two spaces, which hold the spinner's place so that the width still counts
        // it.
        QTest::newRow("working: a spinner of two cells after its separator")
            << -1 << "-" << "main" << 0 << 0 << false << "-" << "working" << 80
            << QStringList{"-", "-", "main", "-", "-", "  "} << 9;
        QTest::newRow("running: a stopwatch")
            << -1 << "-" << "" << 0 << 0 << false << "-" << "elapsed" << 80
            << QStringList{"-", "-", "-", "-", "-", "1:01"} << 4;
        QTest::newRow("wide characters take two cells each")
            << -1 << "-" << QString::fromUtf8("功能/登录") << 0 << 0 << false << "-" << "age" << 80
            << QStringList{"-", "-", QString::fromUtf8("功能/登录"), "-", "-", "45s"} << 15;
        // The branch has 9 cells: two characters of 2 cells on each side and 1 for the ellipsis.
        // Counting characters would have kept all eight.
        QTest::newRow("a wide branch is cut by cells, not characters")
            << -1 << "-" << QString::fromUtf8("功能功能功能功能") << 0 << 0 << false << "-" << "age" << 15
            << QStringList{"-", "-", QString::fromUtf8("功能…功能"), "-", "-", "45s"} << 15;
    }

    void fit()
    {
        QFETCH(int, fork);
        QFETCH(QString, project);
        QFETCH(QString, branch);
        QFETCH(int, added);
        QFETCH(int, deleted);
        QFETCH(bool, showDiff);
        QFETCH(QString, note);
        QFETCH(QString, clock);
        QFETCH(int, columns);
        QFETCH(QStringList, shown);
        QFETCH(int, width);

        TaskRowMeta meta;
        // A negative number leaves the step unset. Zero would count as a real step.
        if (fork >= 0)
            meta.forkStep = fork;
        meta.project = part(project);
        meta.branch = branch;
        meta.added = added;
        meta.deleted = deleted;
        meta.showDiff = showDiff;
        meta.note = part(note);
        meta.clock = clockOf(clock);

        // The time is an argument, so the clock's text, and with it the room left for the other
        // parts, doesn't depend on when the test runs.
        const TaskRowMeta::Fitted fitted = meta.fit(columns, now);
        QCOMPARE(fitted.fork, part(shown[0]));
        QCOMPARE(fitted.project, part(shown[1]));
        QCOMPARE(fitted.branch, part(shown[2]));
        QCOMPARE(fitted.diff, part(shown[3]));
        QCOMPARE(fitted.note, part(shown[4]));
        // Compared as a plain string, because the clock is the one part that is always present.
        QCOMPARE(fitted.clock, shown[5]);
        // Counts the cells actually used, separators included, which is often less than the
        // columns offered.
        QCOMPARE(fitted.columns(), width);
    }

    // Hours appear from 3600 seconds on and don't wrap at a day: 90061 is 25 × 3600 + 60 + 1, so
    // "25:01:01". The leading unit isn't padded, and a negative time counts as zero.
    void stopwatch_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0:00";
        QTest::newRow("59 s") << qint64(59) << "0:59";
        QTest::newRow("61 s") << qint64(61) << "1:01";
        QTest::newRow("last minute of the hour") << qint64(3599) << "59:59";
        QTest::newRow("one hour") << qint64(3600) << "1:00:00";
        QTest::newRow("over a day") << qint64(90061) << "25:01:01";
        QTest::newRow("a start in the future") << qint64(-5) << "0:00";
    }

    void stopwatch()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(TaskRowMeta::stopwatch(seconds), text);
    }

    void clockText_data()
    {
        // The enum travels as an int and is cast back in clockText().
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("age under 10 s") << int(TaskRowMeta::ClockKind::age) << 9 << "agora";
        // Below ten seconds an age has no number. Above, whole units are cut off and not rounded:
        // 125 seconds is "2m".
        QTest::newRow("age in minutes") << int(TaskRowMeta::ClockKind::age) << 125 << "2m";
        // Minus 30 seconds ago puts the start after now; the elapsed time is then held at zero.
        QTest::newRow("elapsed from a future start") << int(TaskRowMeta::ClockKind::elapsed) << -30 << "0:00";
        QTest::newRow("elapsed over an hour") << int(TaskRowMeta::ClockKind::elapsed) << 3600 << "1:00:00";
        QTest::newRow("waiting") << int(TaskRowMeta::ClockKind::waiting) << 0 << "precisa de você";
        QTest::newRow("working") << int(TaskRowMeta::ClockKind::working) << 0 << "  ";
    }

    void clockText()
    {
        QFETCH(int, kind);
        QFETCH(int, secondsAgo);
        QFETCH(QString, text);
        TaskRowMeta meta;
        // The time is filled in for waiting and working too, and their texts must not change
        // because of it.
        meta.clock = {TaskRowMeta::ClockKind(kind), now.addSecs(-secondsAgo)};
        QCOMPARE(meta.clockText(now), text);
    }

    // One cell goes to the ellipsis and the rest is halved: 9 cells leave 8, so 4 and 4. Below 3
    // there is no room for both ends, so the start alone is kept, and zero or less gives an empty
    // text.
    void middle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QString>("shortened");
        const QString branch = QStringLiteral("feature/login-flow");
        QTest::newRow("room for all") << branch << 18 << branch;
        QTest::newRow("18 to 9 keeps 4 and 4") << branch << 9 << "feat…flow";
        QTest::newRow("3 keeps 1 and 1") << branch << 3 << "f…w";
        QTest::newRow("under 3: no ellipsis") << branch << 2 << "fe";
        QTest::newRow("nothing") << branch << 0 << "";
        QTest::newRow("negative") << branch << -2 << "";
        // The accent is a separate code point after the e. Counted with its letter, the first four
        // cells are "café", accent included; a cut by code points would strip it off.
        QTest::newRow("an accent stays on its letter")
            << QStringLiteral("cafe\u0301-com-leite") << 9 << QStringLiteral("cafe\u0301…eite");
    }

    void middle()
    {
        QFETCH(QString, text);
        QFETCH(int, cells);
        QFETCH(QString, shortened);
        QCOMPARE(TaskRowMeta::middle(text, cells), shortened);
    }

    // What counts is the character a reader sees, not its code points: a thumb with a skin tone,
    // or a flag made of two regional letters, is one character of two cells.
    void cells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cells");
        QTest::newRow("plain") << "login" << 5;
        QTest::newRow("a combining accent takes none") << QStringLiteral("cafe\u0301") << 4;
        QTest::newRow("East-Asian wide") << QString::fromUtf8("日本") << 4;
        QTest::newRow("emoji") << QString::fromUtf8("👍") << 2;
        QTest::newRow("emoji with a skin tone") << QString::fromUtf8("👍🏽") << 2;
        QTest::newRow("flag") << QString::fromUtf8("🇧🇷") << 2;
        QTest::newRow("empty") << "" << 0;
    }

    void cells()
    {
        QFETCH(QString, text);
        QFETCH(int, cells);
        // The class name is needed, since the plain name means the fetched number here.
        QCOMPARE(TaskRowMeta::cells(text), cells);
    }
};

// Runs with a core application and no GUI, so the fitting code must not come to depend on fonts or
// windows.
QTEST_GUILESS_MAIN(TaskRowMetaTest)
#include "tst_taskrowmeta.moc"
