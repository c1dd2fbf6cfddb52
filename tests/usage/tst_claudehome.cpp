// Which transcript paths a hook event may name for a task copy: only a file
// directly in the folder Claude Code keeps for that copy under the
// profile's projects folder, named as Claude Code names it (every character
// but ASCII letters and digits as "-", a long name cut and followed by a
// hash), the copy taken as named or with its links resolved; and the open
// never goes through a link below the projects folder.

#include "support/ClaudeFolder.h"

#include "Foundation/LogFile.h"
#include "Usage/ClaudeHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class ClaudeHomeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesTakenForACopy_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("relative"); // below the projects folder
        QTest::addColumn<bool>("taken");
        const QString copy = u"/home/ana/.varnel/worktrees/loja_2/tarefa x"_s;
        const QString folder = u"-home-ana--varnel-worktrees-loja-2-tarefa-x"_s;
        QTest::newRow("the copy's folder") << copy << folder + u"/s.jsonl"_s << true;
        QTest::newRow("the older spelling") << copy << u"-home-ana--varnel-worktrees-loja_2-tarefa x/s.jsonl"_s << true;
        QTest::newRow("another copy's folder") << copy << u"-home-ana--varnel-worktrees-loja-2-outra/s.jsonl"_s << false;
        QTest::newRow("the projects folder itself") << copy << u"s.jsonl"_s << false;
        QTest::newRow("a folder below the copy's") << copy << folder + u"/sub/s.jsonl"_s << false;
        QTest::newRow("a way out with ..") << copy << folder + u"/../-outra/s.jsonl"_s << false;
        QTest::newRow("a dot") << copy << folder + u"/./s.jsonl"_s << false;
        QTest::newRow("a doubled slash") << copy << folder + u"//s.jsonl"_s << false;
        QTest::newRow("not a transcript's name") << copy << folder + u"/notas.txt"_s << false;
        const QString longCopy = u"/tmp/"_s + QString(240, u'a');
        const QString longName = ClaudeFolder::copyFolderName(longCopy);
        QTest::newRow("a long copy's cut name") << longCopy << longName.left(200) + u"-1x9k2/s.jsonl"_s << true;
        QTest::newRow("a long copy's name cut elsewhere") << longCopy << longName.left(199) + u"-1x9k2/s.jsonl"_s << false;
        QTest::newRow("no copy") << QString() << u"-/s.jsonl"_s << false;
    }
    void namesTakenForACopy()
    {
        QFETCH(QString, copy);
        QFETCH(QString, relative);
        QFETCH(bool, taken);
        const QString home = u"/home/ana/.claude"_s;
        const QString path = home + u"/projects/"_s + relative;
        QCOMPARE(ClaudeTranscript::of(path, home, copy).has_value(), taken);
    }

    // On disk: the copy reached through a link is named by its real path
    // (as Claude Code's working folder), and a link anywhere below the
    // projects folder is never followed, whatever the name says.
    void opensOnlyThroughRealFolders()
    {
        const ClaudeFolder claude;
        QTemporaryDir dir;
        const QString copy = dir.filePath(u"copia"_s);
        QVERIFY(QDir().mkpath(copy));
        const QString linked = dir.filePath(u"atalho"_s);
        QVERIFY(QFile::link(copy, linked));
        const QString transcript = claude.transcriptFor(copy);
        QFile f(transcript);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{}\n");
        f.close();

        LogFile file;
        const std::optional<ClaudeTranscript> viaLink = ClaudeTranscript::of(transcript, claude.path(), linked);
        QVERIFY(viaLink);
        QVERIFY(viaLink->open(file));
        QCOMPARE(file.size(), std::uint64_t(3));

        // The copy's folder swapped for a link to another folder holding a
        // file of the same name: the name still passes, the open does not.
        const QString other = dir.filePath(u"outra"_s);
        QVERIFY(QDir().mkpath(other));
        QVERIFY(QFile::copy(transcript, other + u"/sessao.jsonl"_s));
        const QString folder = QFileInfo(transcript).absolutePath();
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile::link(other, folder));
        const std::optional<ClaudeTranscript> swapped = ClaudeTranscript::of(transcript, claude.path(), copy);
        QVERIFY(swapped);
        QVERIFY(!swapped->open(file));
    }
};

QTEST_GUILESS_MAIN(ClaudeHomeTest)
#include "tst_claudehome.moc"
