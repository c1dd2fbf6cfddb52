// A Codex account's plan limits, read from its newest session logs: the
// real Codex CLI run offline against the scripted model (which hands it
// limits as its API would), then session trees made to show the walk's
// order, the 600,000-byte tail, lines without usable limits and files that
// are not plain files.

#include "store/StoreTestEnv.h"
#include "support/Prerequisites.h"
#include "support/RealClaude.h"
#include "support/RealCodex.h"
#include "support/TempGitRepo.h"

#include "App/AppAccounts.h"
#include "PlanUsage/PlanAccountsModel.h"
#include "Usage/RecentFiles.h"
#include "Usage/UsageReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <utime.h>

using namespace Qt::StringLiterals;

namespace {

// Builds one token_count log line by filling placeholders, so limitsLine(30, 4) gives a primary
// window at 30 and a secondary one at 4. The upper-case names occur once each in the template, and
// replace() minds case, so "resets_at" stays as it is. The secondary window carries no reset time.
// The default reset, 1797420000, is 11:20 UTC on 2026-12-16.
QByteArray limitsLine(double shortUsed, double weekUsed, qint64 resets = 1797420000)
{
    // One template with balanced braces: the meta-object compiler reads this
    // file too, and braces left open in a literal throw it off.
    QByteArray line = R"({"timestamp":"2026-12-16T10:00:00Z","type":"event_msg","payload":{"type":"token_count",)"
                      R"("info":null,"rate_limits":{"primary":{"used_percent":SHORT,"window_minutes":300,)"
                      R"("resets_at":RESETS},"secondary":{"used_percent":WEEK,"window_minutes":10080}}}})";
    return line.replace("SHORT", QByteArray::number(shortUsed))
        .replace("RESETS", QByteArray::number(resets))
        .replace("WEEK", QByteArray::number(weekUsed));
}

// Has a limits object but no usable window in it. The reader has to pass over such a line and keep
// looking, rather than take it as a reading of nothing.
const QByteArray kNullLimits =
    R"({"type":"event_msg","payload":{"type":"token_count","rate_limits":{"limit_id":"codex","primary":null,"secondary":null}}})";

// Replaces the whole file, creating its parent folders first. A zero mtime leaves the file dated
// now; any other value sets the time by which the walk sorts logs. Returns false on failure, so
// callers wrap it in QVERIFY.
bool write(const QString &path, const QByteArray &bytes, qint64 mtime = 0)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    // Buffered bytes have to reach the file before utime() runs: a later flush would date it now
    // again.
    f.close();
    if (mtime) {
        struct utimbuf times{time_t(mtime), time_t(mtime)};
        return ::utime(QFile::encodeName(path).constData(), &times) == 0;
    }
    return true;
}

// Folds "no reading" and "no short window" into -1, so a failed comparison prints a number instead
// of dereferencing an empty optional.
double shortOf(const std::optional<UsageInfo> &info)
{
    return info && info->shortWindow ? info->shortWindow->usedPercent : -1;
}

} // namespace

class CodexUsageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once before the other slots, so the isolation is in place before a test
    // touches the store or a home folder.
    void initTestCase() { StoreTest::isolateProcess(); }

    // Runs from the agent's own log to the text on the sidebar's strip: Codex writes the log,
    // UsageReader reads it directly, then AppStore reads the same folder again for
    // PlanAccountsModel.
    void realCodexLog()
    {
        if (const QString why = RealCodex::missing(); !why.isEmpty()) {
            // On CI a missing prerequisite fails the test, so it cannot go unrun unnoticed;
            // elsewhere it is skipped with the reason.
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(qPrintable(why));
            QSKIP(qPrintable(why));
        }
        QTemporaryDir scratch;
        const QString home = scratch.filePath(u"codex-home"_s);
        const QString tmp = scratch.filePath(u"tmp"_s);
        QDir().mkpath(tmp);
        TempGitRepo repo;
        repo.writeFile(u"README.md"_s, "# repo\n");
        repo.commitAll(u"inicio"_s);
        RealClaude model;
        // Reset times ahead of the run, so both windows are live when read.
        const qint64 shortReset = QDateTime::currentSecsSinceEpoch() + 3 * 3600;
        // Both resets are whole seconds, so the exact comparisons further down lose no fraction.
        const qint64 weekReset = QDateTime::currentSecsSinceEpoch() + 4 * 86400;
        // SHORT and WEEK stand bare in the rule, which is valid JSON once the numbers are in. The
        // match word is the first word of the prompt given to exec() below.
        QVERIFY(model.startModel(scratch.path(), QByteArray(R"({"rules": [
            {"match": "QUANTO", "times": 1,
             "rate_limits": {"primary": {"used_percent": 42.5, "window_minutes": 300, "resets_at": SHORT},
                             "secondary": {"used_percent": 12, "window_minutes": 10080, "resets_at": WEEK}},
             "reply": [{"text": "Anotado."}]}]})")
                                                     .replace("SHORT", QByteArray::number(shortReset))
                                                     .replace("WEEK", QByteArray::number(weekReset))));
        // Needs the model's port, so the model has to be started first.
        QVERIFY(RealCodex::writeHome(home, model.port(), repo.path()));
        QByteArray said;
        QCOMPARE(RealCodex::exec(home, tmp, repo.path(), u"QUANTO falta?"_s, false, &said), 0);
        // The model is stopped before any reading, so the checks below work from what the run left
        // on disk.
        model.stopModel();

        // Through the store's own entry: the profile's folder as typed.
        const std::optional<UsageInfo> info = UsageReader::read(AgentKind::codex, u"  "_s + home + u"\n"_s);
        // On failure this prints what Codex said, often the quickest way to see why no limits were
        // logged.
        QVERIFY2(info, said.constData());
        QCOMPARE(info->shortWindow->usedPercent, 42.5);
        QCOMPARE(info->shortWindow->resetsAt, QDateTime::fromSecsSinceEpoch(shortReset, QTimeZone::utc()));
        QCOMPARE(info->week->usedPercent, 12.0);
        QCOMPARE(info->week->resetsAt, QDateTime::fromSecsSinceEpoch(weekReset, QTimeZone::utc()));
        const QStringList logs = UsageReader::recentFiles(QDir(home).filePath(u"sessions"_s), 6);
        QCOMPARE(logs.size(), 1);
        // The reading is dated by the log file's modification time, not by a timestamp inside the
        // line.
        QCOMPARE(info->updated, QFileInfo(logs.first()).lastModified().toUTC());

        // The store's refresh reads it off the window's thread, and the
        // sidebar's strip for the account shows it.
        AppStore store;
        store.services().accounts.install(&AppAccounts::shared());
        AgentProfile profile = AgentProfile::ofKind(AgentKind::codex);
        profile.name = u"Codex"_s;
        profile.enabled = true;
        profile.configDir = home;
        store.catalog().setProfiles({profile});
        PlanAccountsModel strips(&store);
        QCOMPARE(strips.count(), 1);
        // Asks the model afresh on each call, so the same lambda shows the strip before and after
        // the refresh.
        const auto percent = [&] { return strips.data(strips.index(0), PlanAccountsModel::PercentTextRole).toString(); };
        // A dash means that no reading has arrived yet, which is not the same as 0%.
        QCOMPARE(percent(), u"–"_s);
        store.refreshUsage();
        // refreshUsage() returns before the reading is done. qWaitFor keeps the event loop turning
        // so that the result can be delivered, for at most 20 seconds; usage is keyed by profile
        // id.
        QVERIFY(QTest::qWaitFor([&] { return store.live().usage().contains(profile.id); }, 20000));
        QCOMPARE(percent(), u"43%"_s); // 42.5 rounds up
        // Compares the start alone, since the renewal time that follows depends on when the test
        // runs.
        QVERIFY(strips.data(strips.index(0), PlanAccountsModel::SpokenLabelRole).toString().startsWith(u"Codex: 43% em 5 h · 12% na semana (renova "_s));
    }

    // Each row is one log line with the windows expected of it; lineShapes() runs once per row.
    void lineShapes_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<double>("shortUsed"); // -1: no window
        QTest::addColumn<double>("weekUsed");
        QTest::addColumn<bool>("present");

        QTest::newRow("inside payload") << limitsLine(30, 4) << 30.0 << 4.0 << true;
        // A percentage given as text counts like a number, and neither the window length nor the
        // reset time is required.
        QTest::newRow("at the top, no payload")
            << QByteArray(R"({"rate_limits":{"primary":{"used_percent":7},"secondary":{"used_percent":"2.5"}}})") << 7.0 << 2.5 << true;
        QTest::newRow("payload not an object: the top is read")
            << QByteArray(R"({"payload":"x","rate_limits":{"secondary":{"used_percent":9}}})") << -1.0 << 9.0 << true;
        // The top level is a fallback for a payload that is absent or not an object. An object
        // payload decides alone, even when empty, so the 7 is ignored.
        QTest::newRow("payload without limits hides the top")
            << QByteArray(R"({"payload":{},"rate_limits":{"primary":{"used_percent":7}}})") << -1.0 << -1.0 << false;
        // With no usable window the result is an empty optional, not a UsageInfo with two empty
        // windows.
        QTest::newRow("null windows") << kNullLimits << -1.0 << -1.0 << false;
        QTest::newRow("limits null")
            << QByteArray(R"({"payload":{"rate_limits":null}})") << -1.0 << -1.0 << false;
        QTest::newRow("percentage not finite")
            << QByteArray(R"({"rate_limits":{"primary":{"used_percent":"inf"},"secondary":{"used_percent":"nan"}}})") << -1.0 << -1.0 << false;
        // 1e300 is a finite double but fits no integer type. It costs just its own window; the
        // weekly 3 is kept.
        QTest::newRow("percentage beyond any whole number")
            << QByteArray(R"({"rate_limits":{"primary":{"used_percent":1e300},"secondary":{"used_percent":3}}})") << -1.0 << 3.0 << true;
        // Dropping 40 bytes leaves a line that begins e":"event_msg", the kind of fragment left
        // when the tail starts inside a line. It is not valid JSON and gives no reading.
        QTest::newRow("cut line") << limitsLine(30, 4).mid(40) << -1.0 << -1.0 << false;
        // An ordinary literal, because a raw one would keep \xff and \xfe as text. Neither byte
        // can occur in UTF-8, yet the 5 must still be read.
        QTest::newRow("invalid UTF-8 elsewhere in the line")
            << QByteArray("{\"note\":\"\xff\xfe\",\"rate_limits\":{\"primary\":{\"used_percent\":5}}}") << 5.0 << -1.0 << true;
    }

    void lineShapes()
    {
        QFETCH(QByteArray, line);
        QFETCH(double, shortUsed);
        QFETCH(double, weekUsed);
        QFETCH(bool, present);
        // Differs from the timestamp in limitsLine(), so the last check shows that the reading
        // carries the time passed in, not the one in the line.
        const QDateTime when = QDateTime::fromSecsSinceEpoch(1797000000, QTimeZone::utc());
        const std::optional<UsageInfo> info = UsageReader::parseCodexLine(line, when);
        QCOMPARE(info.has_value(), present);
        // Rows that expect no reading end here; the lines below need one.
        if (!info)
            return;
        QCOMPARE(shortOf(info), shortUsed);
        QCOMPARE(info->week ? info->week->usedPercent : -1.0, weekUsed);
        QCOMPARE(info->updated, when);
    }

    // The answer is the 20 of the second line. A reader that stopped at the first limits would
    // give 10, and one that looked only at the last line would find nothing.
    void lastLineWithLimitsWins()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(u"a.jsonl"_s);
        QVERIFY(write(log, limitsLine(10, 1) + "\n" + limitsLine(20, 2) + "\n" + kNullLimits + "\n"
                               + R"({"type":"event_msg","payload":{"type":"task_complete"}})" + "\n\n"));
        QCOMPARE(shortOf(UsageReader::lastCodexLimits(log)), 20.0);
    }

    // Nothing is kept between readings: a log that grew, was replaced or
    // shrank reads as it is now.
    void growingReplacedAndShrunkLogs()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(u"sessions/2026/12/16/rollout.jsonl"_s);
        QVERIFY(write(log, limitsLine(10, 1) + "\n"));
        QCOMPARE(shortOf(UsageReader::codex(dir.path())), 10.0);
        {
            // The inner block closes the file, which flushes the appended line before the next
            // reading.
            QFile f(log);
            QVERIFY(f.open(QIODevice::Append));
            f.write(limitsLine(25, 3) + "\n");
        }
        QCOMPARE(shortOf(UsageReader::codex(dir.path())), 25.0);
        const QString fresh = dir.filePath(u"fresh.jsonl"_s);
        QVERIFY(write(fresh, limitsLine(4, 1) + "\n"));
        // The C rename() replaces an existing target in one step, whereas QFile::rename() refuses
        // when the target exists.
        QVERIFY(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(log).constData()) == 0);
        QCOMPARE(shortOf(UsageReader::codex(dir.path())), 4.0);
        // The log now holds null limits alone, so the result must be empty and not the 4 read a
        // moment ago.
        QVERIFY(write(log, kNullLimits + "\n"));
        QVERIFY(!UsageReader::codex(dir.path()));
    }

    void onlyTheTailIsRead()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(u"big.jsonl"_s);
        // Limits at the very start, then more than 600,000 bytes of other
        // lines: the early limits lie before the tail.
        QByteArray bytes = limitsLine(55, 5) + "\n";
        // Each filler line is 964 bytes, so the 700,000-byte file ends about 100,000 bytes beyond
        // the reach its first line would need to be seen.
        const QByteArray filler =
            QByteArray(R"({"type":"response_item","payload":{"type":"message","text":"TEXT"}})").replace("TEXT", QByteArray(900, 'x')) + "\n";
        while (bytes.size() < 700000)
            bytes += filler;
        QVERIFY(write(log, bytes));
        QVERIFY(!UsageReader::lastCodexLimits(log));
        // A line that the tail's start cuts through is passed over; the next
        // whole one counts.
        const QByteArray late = limitsLine(66, 6) + "\n";
        // The same file with one more line at the end: the tail now opens somewhere in the filler
        // and still holds the late line whole.
        QVERIFY(write(log, bytes + late));
        QCOMPARE(shortOf(UsageReader::lastCodexLimits(log)), 66.0);
        // Just under the tail's size: read whole.
        QVERIFY(write(log, limitsLine(77, 7) + "\n" + filler.repeated(599000 / filler.size())));
        // 621 filler lines make 598,644 bytes, and the limits line adds a few hundred. This check
        // guards the margin if either line is ever made longer.
        QVERIFY(QFileInfo(log).size() < 600000);
        QCOMPARE(shortOf(UsageReader::lastCodexLimits(log)), 77.0);
    }

    void onlyPlainFilesAreRead()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(u"real.jsonl"_s);
        QVERIFY(write(real, limitsLine(10, 1) + "\n"));
        const QString link = dir.filePath(u"link.jsonl"_s);
        // The link leads to a log that reads well by itself, so an empty result is due to the link
        // and not to its contents.
        QVERIFY(QFile::link(real, link));
        QVERIFY(!UsageReader::lastCodexLimits(link));
        const QString fifo = dir.filePath(u"fifo.jsonl"_s);
        // Mode 0600 lets the owner read it, so permissions are not what stops the reader. Opening
        // a FIFO for reading blocks until a writer appears, which would hang the refresh.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!UsageReader::lastCodexLimits(fifo)); // returns at once: never opened for reading
        QVERIFY(!UsageReader::lastCodexLimits(dir.filePath(u"missing.jsonl"_s)));
        QVERIFY(!UsageReader::lastCodexLimits(dir.path()));
    }

    void newestDaysFirst()
    {
        QTemporaryDir dir;
        const QString sessions = dir.filePath(u"sessions"_s);
        // February is walked before January, whatever the files' times.
        QVERIFY(write(sessions + u"/2025/01/31/old.jsonl"_s, limitsLine(90, 9) + "\n", 1800000000));
        // Dated earlier than January's log, so sorting by file time alone would put the two the
        // wrong way round.
        QVERIFY(write(sessions + u"/2025/02/01/new.jsonl"_s, limitsLine(15, 1) + "\n", 1700000000));
        // This file and the hidden one carry the latest times of all and valid limits. If the name
        // filter let either through, it would come first with 99 or 98.
        QVERIFY(write(sessions + u"/2025/02/01/notes.txt"_s, limitsLine(99, 9) + "\n", 1900000000));
        QVERIFY(write(sessions + u"/2025/02/01/.hidden.jsonl"_s, limitsLine(98, 9) + "\n", 1900000000));
        QCOMPARE(UsageReader::recentFiles(sessions, 6),
                 (QStringList{sessions + u"/2025/02/01/new.jsonl"_s, sessions + u"/2025/01/31/old.jsonl"_s}));
        QCOMPARE(shortOf(UsageReader::codex(dir.path())), 15.0);

        // A newest log without limits gives way to the next one.
        QVERIFY(write(sessions + u"/2025/02/01/newer.jsonl"_s, kNullLimits + "\n", 1700000500));
        // newer.jsonl is 500 seconds later than new.jsonl and so is tried first; having no limits,
        // it yields to the 15 beside it and not to January's 90.
        QCOMPARE(shortOf(UsageReader::codex(dir.path())), 15.0);
    }

    void sameTimeHighestNameFirst()
    {
        QTemporaryDir dir;
        const QString day = dir.filePath(u"sessions/2026/12/16"_s);
        // Four equal times leave the name to decide. The files are created in neither ascending
        // nor descending order, so creation order cannot pass for the right answer.
        for (const char *name : {"B.jsonl", "a.jsonl", "c.jsonl", "b.jsonl"})
            QVERIFY(write(day + u'/' + QLatin1String(name), limitsLine(1, 1) + "\n", 1800000000));
        QVERIFY(write(day + u"/0-newest.jsonl"_s, limitsLine(1, 1) + "\n", 1800000060));
        QStringList names;
        for (const QString &path : UsageReader::recentFiles(dir.filePath(u"sessions"_s), 6))
            names.append(QFileInfo(path).fileName());
        // Time comes first: 0-newest is 60 seconds later and leads despite its low name. Ties then
        // go by descending character code, which puts "B" (0x42) after "a" (0x61).
        QCOMPARE(names, (QStringList{u"0-newest.jsonl"_s, u"c.jsonl"_s, u"b.jsonl"_s, u"a.jsonl"_s, u"B.jsonl"_s}));
    }

    void sixNewestOfABusyDay()
    {
        QTemporaryDir dir;
        const QString day = dir.filePath(u"sessions/2026/12/16"_s);
        // Eight logs: names in one order, times in another.
        for (int i = 0; i < 8; ++i)
            QVERIFY(write(day + u"/log-%1.jsonl"_s.arg(i), limitsLine(i, 0) + "\n", 1800000000 + ((i * 5) % 8) * 60));
        // Later than any of today's logs, yet left out: the newer day already fills the six
        // places, so the walk takes nothing from this one.
        QVERIFY(write(dir.filePath(u"sessions/2026/12/15/yesterday.jsonl"_s), limitsLine(50, 5) + "\n", 1900000000));
        const QStringList six = UsageReader::recentFiles(dir.filePath(u"sessions"_s), 6);
        QStringList expected;
        // Offsets (i*5)%8: 0→0, 1→5, 2→2, 3→7, 4→4, 5→1, 6→6, 7→3; newest first.
        for (int i : {3, 6, 1, 4, 7, 2})
            expected.append(day + u"/log-%1.jsonl"_s.arg(i));
        // Logs 0 and 5, with the two lowest offsets, are the ones dropped.
        QCOMPARE(six, expected);
        QCOMPARE(shortOf(UsageReader::codex(dir.path())), 3.0);
    }

    // A profile without a folder reads the CODEX_HOME the app was started
    // with (the agent inherits it).
    void inheritedHome()
    {
        QTemporaryDir dir;
        QVERIFY(write(dir.filePath(u"sessions/2026/12/16/a.jsonl"_s), limitsLine(33, 3) + "\n"));
        qputenv("CODEX_HOME", dir.path().toUtf8());
        const std::optional<UsageInfo> info = UsageReader::read(AgentKind::codex, u" \n"_s);
        // Unset before the comparison, because a failing QCOMPARE returns at once and would leave
        // the variable set for later tests.
        qunsetenv("CODEX_HOME");
        QCOMPARE(shortOf(info), 33.0);
    }

    // Neither a missing home nor a plain file in the place of the sessions folder is an error;
    // both simply give no reading.
    void noHomeNoUsage()
    {
        QTemporaryDir dir;
        QVERIFY(!UsageReader::codex(dir.filePath(u"nowhere"_s)));
        QVERIFY(write(dir.filePath(u"sessions"_s), "a file, not a folder"));
        QVERIFY(!UsageReader::codex(dir.path()));
    }
};

// Sets up a QCoreApplication, so the event loop that qWaitFor needs exists without a display. The
// .moc include is required because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(CodexUsageTest)
#include "tst_codexusage.moc"
