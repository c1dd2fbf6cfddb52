// The content search over logs the real programs write: the pinned Claude
// Code and Codex, run offline against the scripted model, each in a home of
// its own. What the person asked and what the agent answered are found,
// accents and case aside; Codex's own context messages are not. Skipped
// (failed where CI is set) when the programs are not installed.

#include "ContentSearch/TranscriptText.h"

#include "support/Prerequisites.h"
#include "support/RealClaude.h"
#include "support/RealCodex.h"
#include "support/TempGitRepo.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ContentSearch;
using namespace Qt::StringLiterals;

namespace {

// Both tests put "ZEBRA" in their prompt to get this reply. Its text is repeated in the expected
// documents, so change them together.
const char *kRules = R"({"rules": [
 {"first_user": "ZEBRA", "after_tool": false, "reply": [{"text": "A girafina está pronta e o LOGIN voltou."}]}
]})";

// Keeps the last path the walk yields, without looking at file times, so it relies on each test
// giving the agent a fresh home. With no log at all it returns an empty string, which the callers
// check.
QString newestLog(const QString &root)
{
    QString found;
    QDirIterator it(root, {u"*.jsonl"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found = it.next();
    return found;
}

// Gives the matched text of each hit as the log wrote it, in ranking order, so accents and case
// show in the comparison.
QStringList matches(const QList<Doc> &docs, const QString &query)
{
    QStringList out;
    for (const Hit &h : search(query, docs, 24, 3))
        out.append(h.snippet.match);
    return out;
}

} // namespace

// Both tests share `model`, one after the other: each starts it with its own scratch folder and
// stops it once the agent has ended.
class RealTranscriptsTest : public QObject
{
    Q_OBJECT

    RealClaude model;

private Q_SLOTS:
    void initTestCase()
    {
        // A skip or failure in `initTestCase` keeps every test of the class from running, the
        // Codex one included, which uses the same scripted model.
        REQUIRE_PREREQUISITE(RealClaude::missing());
        TempGitRepo::isolateGitConfiguration();
    }

    void claudeCode()
    {
        TempGitRepo repo;
        QTemporaryDir scratch;
        QVERIFY(model.startModel(scratch.path(), kRules));
        const QString home = scratch.filePath(u"home"_s);
        QVERIFY(RealClaude::writeHome(home, {repo.path()}));
        QProcess agent;
        QProcessEnvironment env;
        // The environment starts empty, so the agent gets just what is inserted here. PATH lets it
        // find its programs, and HOME sends its logs to the scratch folder.
        env.insert(u"PATH"_s, QProcessEnvironment::systemEnvironment().value(u"PATH"_s));
        env.insert(u"HOME"_s, home);
        env.insert(u"LANG"_s, u"C.UTF-8"_s);
        // Each entry has the form NAME=value. The second `section` has no end, so a value may
        // itself hold "=": "A=b=c" gives "A" and "b=c".
        for (const QString &pair : model.environment())
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        agent.setProcessEnvironment(env);
        agent.setWorkingDirectory(repo.path());
        agent.setProcessChannelMode(QProcess::MergedChannels);
        // With `-p` the program answers one prompt and exits, so waiting for its end also waits
        // for the complete log. The limit is two minutes.
        agent.start(RealClaude::program(), {u"-p"_s, u"ZEBRA: onde está a Zebrafina?"_s});
        QVERIFY(agent.waitForFinished(120000));
        QCOMPARE(agent.exitCode(), 0);
        model.stopModel();

        const QStringList roots = SessionFolders::of(AgentKind::claude, home + u"/.claude"_s);
        const QString log = newestLog(roots.first());
        QVERIFY2(!log.isEmpty(), "no transcript written");
        TranscriptText reader;
        const QList<Doc> docs = transcriptDocs({{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), log, roots}}, 60,
                                               nullptr, reader);
        QCOMPARE(docs.size(), 1);
        // The whole log becomes one document: the question and the answer, joined by a line break
        // and free of the log's JSON.
        QCOMPARE(docs.first().text, u"ZEBRA: onde está a Zebrafina?\nA girafina está pronta e o LOGIN voltou."_s);
        QCOMPARE(matches(docs, u"zebrafina"_s), QStringList{u"Zebrafina"_s});
        // A phrase without its accent finds the accented one, and the snippet keeps the original
        // spelling.
        QCOMPARE(matches(docs, u"esta pronta"_s), QStringList{u"está pronta"_s});
        QCOMPARE(matches(docs, u"login"_s), QStringList{u"LOGIN"_s});
        // The same log named from outside the agent's folders is not read.
        QVERIFY(transcriptDocs({{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), log, {scratch.filePath(u"x"_s)}}},
                               60, nullptr, reader)
                    .isEmpty());
    }

    void codex()
    {
        REQUIRE_PREREQUISITE(RealCodex::missing());
        TempGitRepo repo;
        QTemporaryDir scratch;
        const QString home = scratch.filePath(u"codex-home"_s);
        const QString tmp = scratch.filePath(u"tmp"_s);
        QDir().mkpath(tmp);
        QVERIFY(model.startModel(scratch.path(), kRules));
        // The model must already be running here, because its port goes into the Codex
        // configuration.
        QVERIFY(RealCodex::writeHome(home, model.port(), repo.path()));
        QByteArray said;
        QCOMPARE(RealCodex::exec(home, tmp, repo.path(), u"ZEBRA: onde está a Zebrafina?"_s, false, &said), 0);
        model.stopModel();

        const QStringList roots = SessionFolders::of(AgentKind::codex, home);
        const QString log = newestLog(roots.first());
        QVERIFY2(!log.isEmpty(), "no session log written");
        TranscriptText reader;
        const QList<Doc> docs = transcriptDocs({{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), log, roots}}, 60,
                                               nullptr, reader);
        QCOMPARE(docs.size(), 1);
        // The expected text equals the Claude Code one: two different log formats must come out as
        // the same kind of document.
        QCOMPARE(docs.first().text, u"ZEBRA: onde está a Zebrafina?\nA girafina está pronta e o LOGIN voltou."_s);
        QCOMPARE(matches(docs, u"GIRAFINA"_s), QStringList{u"girafina"_s});
        // Codex's own context in the person's role is nobody's words.
        QVERIFY(matches(docs, u"environment_context"_s).isEmpty());
    }
};

QTEST_GUILESS_MAIN(RealTranscriptsTest)
#include "tst_realtranscripts.moc"
