// Making a profile's picture through the Codex command line, with a scripted
// `codex` found through the login shell's PATH: the request it receives, the
// folder it works in (private, gone afterwards), what it leaves (a picture
// with transparency is taken; an opaque one, a link or garbage is refused),
// and what it leaves running (its whole process group ends before the call
// returns). Also the request text and picking and decoding pictures: what
// an agent left as a profile's picture is decoded by the picture decoder's
// child, so a picture that draws for minutes holds neither the shared pool
// nor the cache, and shows no picture.

#include "Avatars/AvatarImages.h"
#include "Avatars/Avatars.h"
#include "Git/GitError.h"
#include "Model/AgentProfile.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "support/CostlyPictures.h"
#include "support/FakeStoreServices.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

#include <signal.h>

namespace {

const char fakeCodex[] = R"(#!/bin/bash
log="$FAKE_LOG"
printf '%s' "$PWD" > "$log/cwd"
stat -c '%a' "$PWD" > "$log/mode"
printf '%s' "${@: -1}" > "$log/request"
printf '%s\n' "$@" > "$log/args"
case "$FAKE_MODE" in
  good) cp "$log/good.png" avatar.png ;;
  failing) cp "$log/good.png" avatar.png; exit 1 ;;
  opaque) cp "$log/opaque.png" avatar.png ;;
  link) ln -s "$log/good.png" avatar.png ;;
  garbage) echo nope > avatar.png ;;
  huge) cp "$log/huge.png" avatar.png ;;
  hang) sleep 600 & echo $! > "$log/pid"; wait ;;
  grandchild) sleep 600 & echo $! > "$log/pid"; cp "$log/good.png" avatar.png ;;
esac
)";

// Tells whether the process whose pid the script noted still exists. A missing file counts as not
// alive, so the rows that note no pid pass the same check.
bool alive(const QString &pidFile)
{
    QFile f(pidFile);
    // The modes without a background process write no pid file, so failing to open it is an
    // ordinary case here.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const int pid = f.readAll().trimmed().toInt();
    // Signal 0 delivers nothing and only asks whether the process exists. The check for a positive
    // pid matters: unreadable text converts to 0, and kill(0, 0) would address the test's own
    // process group and succeed.
    return pid > 0 && ::kill(pid, 0) == 0;
}

} // namespace

// All tests share one temporary home and the environment variables that initTestCase sets, so a
// test that changes one of them has to leave a usable value behind. The picture cache is shared by
// the whole process as well, which is why its counter is compared with an earlier reading and not
// with zero.
class TestAvatarGeneration : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Used in both directions: initTestCase puts the sample pictures here for the script to copy,
    // and the script writes its records here for the tests to read.
    QString m_log;
    // Holds only the scripted program. The test process does not have it on its own PATH; it
    // becomes reachable when a login shell reads the profile written below.
    QString m_bin;

private Q_SLOTS:
    void initTestCase()
    {
        // Every path below is built from this folder, so nothing may go on if it could not be
        // created.
        QVERIFY(m_home.isValid());
        // The data folder is this test's own.
        qputenv("VARNEL_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        // Keeps configuration inside the temporary home too, so the settings of whoever runs the
        // test do not take part.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        m_bin = m_home.filePath(QStringLiteral("bin"));
        m_log = m_home.filePath(QStringLiteral("log"));
        QVERIFY(QDir().mkpath(m_bin) && QDir().mkpath(m_log));
        QFile script(QDir(m_bin).filePath(QStringLiteral("codex")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(fakeCodex);
        // Closing flushes the buffered text and gives up the write handle; Linux can refuse to
        // execute a file that is still open for writing.
        script.close();
        // A newly written file has no execute permission, and the shell's PATH search would pass
        // over it without this.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The login shell reads the profile: that is where the person's PATH comes from.
        QFile profile(m_home.filePath(QStringLiteral(".profile")));
        QVERIFY(profile.open(QIODevice::WriteOnly));
        // The script's folder comes first, so a codex installed on the machine is not picked
        // instead. The old $PATH is left for the shell to expand and stays in the list, because
        // the script itself needs stat, cp and sleep.
        profile.write("PATH=\"" + m_bin.toUtf8() + ":$PATH\"\n");
        profile.close();
        // A login bash looks in HOME for .bash_profile and .bash_login before .profile; this home
        // has only the last, so that is the one it reads.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("SHELL", "/bin/bash");
        // The script learns its log folder from the inherited environment, so this has to be set
        // before a generation starts.
        qputenv("FAKE_LOG", m_log.toUtf8());

        // The format carries an alpha channel and the fill uses it, so the saved PNG keeps its
        // transparency.
        QImage clear(64, 64, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QVERIFY(clear.save(QDir(m_log).filePath(QStringLiteral("good.png"))));
        // RGB32 has no alpha channel, so this PNG differs from the good one in the one property
        // that its row tests.
        QImage opaque(64, 64, QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QVERIFY(opaque.save(QDir(m_log).filePath(QStringLiteral("opaque.png"))));
        // Only the width is out of range: 5000 is above the 4096 that the expected message names,
        // while the height of 16 sits on its lower limit.
        QImage huge(5000, 16, QImage::Format_ARGB32);
        huge.fill(Qt::transparent);
        QVERIFY(huge.save(QDir(m_log).filePath(QStringLiteral("huge.png"))));
    }

    // Each row pairs a script mode with a time limit in seconds and a fragment of the expected
    // message. Only a fragment is compared, so the rest of the wording may change.
    void runs_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("timeout");
        QTest::addColumn<QString>("error"); // empty: a picture comes back
        // The same message stands for three different endings: a file that is no picture, no file
        // at all, and a run that was stopped by its time limit.
        const QString none = QStringLiteral("O Codex não gerou a imagem.");
        QTest::newRow("writes a picture") << "good" << 60.0 << QString();
        // The script exits with 1 after copying a good picture. The picture decides the outcome,
        // not the exit status.
        QTest::newRow("fails but left a picture") << "failing" << 60.0 << QString();
        QTest::newRow("picture without transparency") << "opaque" << 60.0 << "sem fundo transparente";
        // The link leads to good.png, which would be accepted as a plain file, so the refusal can
        // only come from it being a link.
        QTest::newRow("a link in place of the picture") << "link" << 60.0 << "atalho";
        QTest::newRow("not a picture") << "garbage" << 60.0 << none;
        QTest::newRow("too wide") << "huge" << 60.0 << "entre 16 e 4096";
        QTest::newRow("leaves nothing") << "nothing" << 60.0 << none;
        // One second is the limit under test, since the script would otherwise wait 600 seconds
        // for its sleeper. The other rows get 60 seconds, so that a slow machine does not turn
        // them into timeouts.
        QTest::newRow("hangs: the group is ended") << "hang" << 1.0 << none;
        // The script has already ended with a good picture while its sleeper goes on. The call has
        // to return the picture and still end the sleeper, which the pid check at the end of
        // runs() confirms.
        QTest::newRow("a process left behind is ended") << "grandchild" << 60.0 << QString();
    }
    void runs()
    {
        QFETCH(QString, mode);
        QFETCH(double, timeout);
        QFETCH(QString, error);
        // Records of an earlier row would mislead the checks below: an old cwd file would hide
        // that the script did not run, and an old pid may since belong to an unrelated process.
        for (const QString &f : QDir(m_log).entryList({QStringLiteral("cwd"), QStringLiteral("pid")}))
            QFile::remove(QDir(m_log).filePath(f));
        // The script reads the mode from its environment, so it is set before the call starts the
        // script.
        qputenv("FAKE_MODE", mode.toUtf8());
        QString thrown;
        QByteArray bytes;
        try {
            // The call blocks until the run is over, then either returns the PNG bytes or throws
            // GitError with the message for the person. Nothing else is caught, so another
            // exception type fails the test.
            bytes = Avatars::generate(QStringLiteral("um pedido"), QStringLiteral("codex"), timeout);
        } catch (const GitError &e) {
            thrown = e.message();
        }
        // If a row expects an error and none is thrown, the message stays empty and contains()
        // fails on it, so an unexpected success is noticed too.
        if (error.isEmpty()) {
            QVERIFY2(thrown.isEmpty(), qPrintable(thrown));
            // Bytes that cannot be decoded give a null image, which has no alpha channel, so this
            // one check covers both decoding and transparency.
            QVERIFY(QImage::fromData(bytes).hasAlphaChannel());
        } else {
            QVERIFY2(thrown.contains(error), qPrintable(thrown));
        }
        // It ran in a private folder of its own, removed once everything ended.
        QFile cwd(QDir(m_log).filePath(QStringLiteral("cwd")));
        QVERIFY(cwd.open(QIODevice::ReadOnly));
        const QString folder = QString::fromUtf8(cwd.readAll());
        // The prefix shows that the run got a folder made for it, and not the test's current
        // folder or the home.
        QVERIFY(QFileInfo(folder).fileName().startsWith(QStringLiteral("varnel-avatar-")));
        QVERIFY(!QFileInfo::exists(folder));
        QFile modeFile(QDir(m_log).filePath(QStringLiteral("mode")));
        QVERIFY(modeFile.open(QIODevice::ReadOnly));
        // The script noted the mode while it ran, because the folder is gone by now. 700 means
        // that only the owner can list, enter or change it.
        QCOMPARE(modeFile.readAll().trimmed(), QByteArray("700"));
        // The check has no waiting loop on purpose: the sleeper must be gone by the time
        // generate() returns, not some time later.
        QVERIFY(!alive(QDir(m_log).filePath(QStringLiteral("pid"))));
    }

    // Text that a shell would act on has to pass through the login shell unchanged, both in the
    // request and in the person's own command.
    void theRequestAndTheCommandArriveIntact()
    {
        qputenv("FAKE_MODE", "good");
        // Holds both kinds of quotes, two forms of command substitution and a semicolon, so a
        // missed quoting step would alter the text or run part of it.
        const QString request = QStringLiteral("it's a \"test\" $(touch nope) `x`; and more");
        // An absolute path, so the file would show up here whatever folder a stray touch ran in.
        const QString marker = m_home.filePath(QStringLiteral("marker"));
        // Words of the command are each one argument: nothing after them runs.
        Avatars::generate(request, QStringLiteral("codex --profile 'meu trabalho' ;touch ") + marker, 60);
        QFile got(QDir(m_log).filePath(QStringLiteral("request")));
        QVERIFY(got.open(QIODevice::ReadOnly));
        // The script writes its last argument without adding a newline, so the comparison is exact
        // to the last character.
        QCOMPARE(QString::fromUtf8(got.readAll()), request);
        QFile args(QDir(m_log).filePath(QStringLiteral("args")));
        QVERIFY(args.open(QIODevice::ReadOnly));
        // One argument per line. The newline after the last one leaves an empty entry at the end
        // of the list, so the checks take fixed slices from the front.
        const QStringList words = QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'));
        // The quoted pair arrives as one word without its quotes, and ";touch" as an ordinary
        // word. The program's own name is missing because "$@" does not include it.
        QCOMPARE(words.mid(0, 4), (QStringList{"--profile", "meu trabalho", ";touch", marker}));
        // The fixed words follow the person's own options, so with four of those they start at
        // index 4.
        QCOMPARE(words.mid(4, 4), (QStringList{"exec", "--skip-git-repo-check", "--sandbox", "workspace-write"}));
        QVERIFY(!QFileInfo::exists(marker));
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("nope"))));
    }

    void commandLines_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("line");
        // Inside single quotes a shell has no escape, so the quote in "it's" is written by closing
        // the quoting, adding \' and opening it again: 'it'\''s'.
        const QString tail = QStringLiteral(" exec --skip-git-repo-check --sandbox workspace-write 'it'\\''s'");
        QTest::newRow("plain") << "codex" << "'codex'" + tail;
        QTest::newRow("with options") << "codex --profile work" << "'codex' '--profile' 'work'" + tail;
        // An empty command falls back to plain codex, not to a line that begins with exec.
        QTest::newRow("empty") << "" << "'codex'" + tail;
        QTest::newRow("quotes group words") << "codex 'a b' \"c \\\"d\" e\\ f"
                                            << "'codex' 'a b' 'c \"d' 'e f'" + tail;
        QTest::newRow("shell words stay words") << "codex $(id)" << "'codex' '$(id)'" + tail;
    }
    void commandLines()
    {
        QFETCH(QString, command);
        QFETCH(QString, line);
        // Only text is compared and no process is started, so these rows can hold shell syntax
        // that would otherwise run.
        QCOMPARE(Avatars::commandLine(command, QStringLiteral("it's")), line);
    }

    void shells_data()
    {
        QTest::addColumn<QByteArray>("shell");
        QTest::addColumn<bool>("kept");
        QTest::newRow("bash") << QByteArray("/bin/bash") << true;
        QTest::newRow("empty: the account's shell") << QByteArray() << false;
        // Absolute in form but not present, so the choice must look at the file system and not
        // only at the text.
        QTest::newRow("missing program") << QByteArray("/bin/zsh-not-here") << false;
        QTest::newRow("not absolute") << QByteArray("bash") << false;
    }
    void shells()
    {
        QFETCH(QByteArray, shell);
        QFETCH(bool, kept);
        // SHELL belongs to the whole process, so the value is in place only for the one call that
        // reads it.
        qputenv("SHELL", shell);
        const QString chosen = Avatars::loginShell();
        // Put back before the checks, because a failed check returns from the function at once and
        // later tests would inherit the odd value.
        qputenv("SHELL", "/bin/bash");
        if (kept) {
            QCOMPARE(chosen, QString::fromUtf8(shell));
        } else {
            // The fallback depends on the machine, so only what makes it usable is checked: an
            // absolute path to something executable.
            QVERIFY(QFileInfo(chosen).isAbsolute());
            QVERIFY(QFileInfo(chosen).isExecutable());
        }
    }

    // The ids differ only in their first byte, which the row names tie to the shape. The colour
    // goes with the kind, and the strengths add a closing clause about the expression.
    void prompts_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("strengths");
        QTest::addColumn<QString>("subject");
        QTest::newRow("E6 is a bean") << "E6000000-0000-0000-0000-000000000000" << int(AgentKind::claude) << ""
                                      << "a soft chubby bean in terracotta orange (#D97757)";
        QTest::newRow("00 is a heart") << "00000000-0000-0000-0000-000000000000" << int(AgentKind::gemini) << ""
                                       << "a soft chubby rounded heart in bright periwinkle blue (#6C8BFF)";
        QTest::newRow("codex with strengths") << "0B000000-0000-0000-0000-000000000000" << int(AgentKind::codex)
                                              << "testes"
                                              << "a soft chubby droplet in pearly white with a faint cool blue tint, "
                                                 "with an expression that fits someone good at: testes";
        // Two spaces are not treated as empty, so the clause still appears. The expected text ends
        // in three spaces: the one after the colon and the two given.
        QTest::newRow("spaces still count") << "07000000-0000-0000-0000-000000000000" << int(AgentKind::shell) << "  "
                                            << "a soft chubby rounded shield in warm amber yellow (#F5B544), with an "
                                               "expression that fits someone good at:   ";
    }
    void prompts()
    {
        QFETCH(QString, id);
        QFETCH(int, kind);
        QFETCH(QString, strengths);
        QFETCH(QString, subject);
        AgentProfile profile;
        profile.id = QUuid::fromString(id);
        profile.kind = AgentKind(kind);
        profile.strengths = strengths;
        const QString text = Avatars::prompt(profile);
        const QString opening = QStringLiteral("Subject: a cute abstract mascot character shaped like ");
        const qsizetype at = text.indexOf(opening);
        // A missing opening gives -1, and 0 would mean that no instructions come before the
        // subject, so both fail.
        QVERIFY(at > 0);
        // Including the start of the next sentence fixes where the subject ends. With empty
        // strengths, a stray expression clause would therefore fail.
        QVERIFY(text.mid(at + opening.size()).startsWith(subject + QStringLiteral(". Material and style: ")));
        QVERIFY(text.contains(QStringLiteral("file avatar.png")));
        // sips is a macOS command, so the request must not tell the agent to use it.
        QVERIFY(!text.contains(QStringLiteral("sips")));
        QVERIFY(text.endsWith(QStringLiteral("After saving, reply only with the file name.")));
    }

    void pictures()
    {
        // The file name is the id in capitals and without braces, whatever case the id was written
        // in. This matters where file names are case sensitive.
        QCOMPARE(Avatars::profileFile(QUuid::fromString(QStringLiteral("{e6a1b2c3-0000-4000-8000-00000000abcd}"))),
                 QDir(Avatars::folder()).filePath(QStringLiteral("E6A1B2C3-0000-4000-8000-00000000ABCD.png")));
        // The flag outweighs the kind: the same shell profile is "maestro" with it and has no
        // default name without it.
        QCOMPARE(Avatars::defaultName(AgentKind::shell, true), QStringLiteral("maestro"));
        QVERIFY(!Avatars::defaultName(AgentKind::shell, false));
        QCOMPARE(Avatars::defaultName(AgentKind::opencode, false), QStringLiteral("opencode"));
        // From a build folder the source tree's pictures are found.
        QVERIFY(QFileInfo(Avatars::defaultFile(AgentKind::claude, false)).isFile());
        // No default name means an empty path, so a caller can tell this case from a file that
        // should exist.
        QVERIFY(Avatars::defaultFile(AgentKind::shell, false).isEmpty());
        QVERIFY(QFileInfo(Avatars::galleryFile(QStringLiteral("batuta"))).isFile());
        // A name that would climb out of the gallery folder gets an empty path.
        QVERIFY(Avatars::galleryFile(QStringLiteral("../claude")).isEmpty());
        // Adding or removing a gallery picture changes this count on purpose.
        QCOMPARE(Avatars::gallery().size(), 6);

        // A profile's own file wins, even unreadable; gone, the default is back.
        const QUuid id = QUuid::createUuid();
        QVERIFY(QDir().mkpath(Avatars::folder()));
        QFile own(Avatars::profileFile(id));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("not a picture");
        own.close();
        // The choice rests on the file being there, not on its content, so the unreadable file is
        // still chosen and decoding it gives a null image.
        QCOMPARE(Avatars::pictureFile(id, AgentKind::claude, false), own.fileName());
        QVERIFY(Avatars::decode(own.fileName(), 256).isNull());
        QFile::remove(own.fileName());
        QCOMPARE(Avatars::pictureFile(id, AgentKind::claude, false), Avatars::defaultFile(AgentKind::claude, false));
    }

    void theCacheDecodesEachFileOnce()
    {
        QTemporaryDir dir;
        // Writes a small valid picture under its own number and returns the path; number 0 is the
        // one followed through the whole test.
        const auto picture = [&](int i) {
            const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            image.save(path);
            return path;
        };
        AvatarImages &images = AvatarImages::shared();
        QObject context;
        const QString first = picture(0);
        // The cache may already have served other tests, so the number of reads is measured from
        // here.
        const int before = images.decodes();
        int answers = 0;
        // Counts only answers that bring a picture. A failed read leaves the count short, and the
        // waiting checks then fail.
        const auto count = [&](const QString &, const QImage &image) { answers += image.isNull() ? 0 : 1; };
        images.requestFile(first, &context, count);
        // Asked again before the first answer has come: both callers are answered, yet the count
        // of reads grows by one.
        images.requestFile(first, &context, count);
        QTRY_COMPARE(answers, 2);
        QCOMPARE(images.decodes(), before + 1);
        images.requestFile(first, &context, count);
        QCOMPARE(answers, 3); // known: at once
        QCOMPARE(images.decodes(), before + 1);

        // Dropped, it is read again; a drop while a read runs keeps that read out.
        QSignalSpy changed(&images, &AvatarImages::changed);
        images.drop(first);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!images.cached(first));
        images.requestFile(first, &context, count);
        images.drop(first);
        // The caller that was waiting when the file was dropped still gets its picture; only the
        // cache goes without it.
        QTRY_COMPARE(answers, 4);
        QVERIFY(!images.cached(first));

        // An unreadable file caches nothing.
        QFile bad(dir.filePath(QStringLiteral("bad.png")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("nope");
        bad.close();
        bool none = false;
        // Failure is reported as a null image, which the counting callback ignores, so this
        // request brings its own.
        images.requestFile(bad.fileName(), &context, [&](const QString &, const QImage &image) { none = image.isNull(); });
        QTRY_VERIFY(none);
        QVERIFY(!images.cached(bad.fileName()));

        // Only the most recently used pictures stay.
        images.requestFile(first, &context, count);
        // Waiting here makes this picture the oldest entry before the others come in.
        QTRY_COMPARE(answers, 5);
        // With the first picture this makes one more than the capacity, so the first has to go
        // while the last one added stays.
        for (int i = 1; i <= AvatarImages::capacity; ++i)
            images.requestFile(picture(i), &context, count);
        QTRY_COMPARE(answers, 5 + AvatarImages::capacity);
        QVERIFY(!images.cached(first));
        QVERIFY(images.cached(dir.filePath(QStringLiteral("p%1.png").arg(AvatarImages::capacity))));
    }

    // Generations wait minutes on their Codex child; while they do, the
    // pictures of every view are still decoded, on a two-core machine too.
    void decodesGoOnWhileGenerationsWait()
    {
        // Two blocked generations would use up a pool of two threads, so a decode that gets
        // through shows that they are not holding both.
        QThreadPool *shared = QThreadPool::globalInstance();
        const int threads = shared->maxThreadCount();
        shared->setMaxThreadCount(2); // as on two cores
        AppStore store;
        // Counts the generations that have reached their blocking point; letGo then holds them
        // there until the test releases them.
        QSemaphore waiting;
        QSemaphore letGo;
        struct Restore
        {
            QThreadPool *pool;
            int threads;
            QSemaphore &letGo;
            ~Restore()
            {
                // The guard is declared after the store and both semaphores, so it is destroyed
                // before them and blocked workers are let go while those still exist. The surplus
                // permits do no harm.
                letGo.release(100); // also when a check fails
                pool->setMaxThreadCount(threads);
            }
        } restore{shared, threads, letGo};
        // Runs off the test's thread and blocks there like a real child. It touches only the two
        // semaphores, which are made for use across threads, and then fails as a generation
        // without a picture does.
        fakeLooks(store).generateAvatar = [&](const QString &, const QString &) -> QByteArray {
            waiting.release();
            letGo.acquire();
            throw GitError(QStringLiteral("O Codex não gerou a imagem."));
        };
        const AgentProfile first = AgentProfile::ofKind(AgentKind::claude);
        const AgentProfile second = AgentProfile::ofKind(AgentKind::gemini);
        store.generateAvatar(first);
        store.generateAvatar(second);
        // Both must be blocked before the picture is requested, otherwise a thread could still be
        // free and the test would prove nothing.
        QTRY_COMPARE(waiting.available(), 2);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shown.png"));
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QVERIFY(image.save(path));
        QObject context;
        bool decoded = false;
        AvatarImages::shared().requestFile(path, &context,
                                           [&](const QString &, const QImage &picture) { decoded = !picture.isNull(); });
        QTRY_VERIFY_WITH_TIMEOUT(decoded, 20000);
        // Both generations are still listed as running, so the picture was decoded during their
        // wait and not after it.
        QCOMPARE(store.live().generatingAvatars().size(), 2);

        letGo.release(2);
        QTRY_VERIFY_WITH_TIMEOUT(store.live().generatingAvatars().isEmpty(), 20000);
        // The error thrown on the worker has travelled back to the store and is shown to the
        // person.
        QVERIFY(store.navigation().errorMessage());
    }

    // The shared pool, down to one thread as on a one-core machine, also
    // vets the agents' requests: it stays free while such a picture is
    // decoded, and the picture ends as no picture, kept nowhere.
    void costlyPicturesHoldNoSharedThread_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("cutByLimits"); // else refused at once
        QTest::newRow("one dashed path") << CostlyPictures::dashedPath() << true;
        QTest::newRow("many dashed circles") << CostlyPictures::dashedCircles() << true;
        QTest::newRow("huge png") << CostlyPictures::hugePng() << false;
    }
    void costlyPicturesHoldNoSharedThread()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, cutByLimits);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("agent.png")));
        // Comparing the written size catches a short write, which would leave a broken file and a
        // refusal for the wrong reason.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();

        QThreadPool *shared = QThreadPool::globalInstance();
        const int threads = shared->maxThreadCount();
        // With a single thread, a decode that ran or waited there would hold up the small job
        // started below.
        shared->setMaxThreadCount(1);
        // Restores the size when the function is left early by a failed check as well.
        const auto restore = qScopeGuard([&] { shared->setMaxThreadCount(threads); });

        QObject context;
        bool answered = false;
        QImage shown;
        AvatarImages::shared().requestFile(file.fileName(), &context, [&](const QString &, const QImage &picture) {
            answered = true;
            shown = picture;
        });
        // Shared: a job the pool runs after a failed check finds it still.
        const auto ran = std::make_shared<std::atomic_bool>(false);
        shared->start([ran] { *ran = true; });
        // Stops at whichever comes first, so a pool that was held until the picture's answer is
        // reported then and not after the full wait.
        QTRY_VERIFY_WITH_TIMEOUT(*ran || answered, 30000);
        QVERIFY2(*ran, "the shared pool waited for the picture");
        // The costly drawings must still be undecided at this point. That shows the pool was free
        // during the decoding, not merely once it had ended.
        if (cutByLimits)
            QVERIFY(!answered);

        // Much longer than the wait above, because these drawings end only when the decoder's
        // limits cut them off.
        QTRY_VERIFY_WITH_TIMEOUT(answered, 120000);
        QVERIFY(shown.isNull());
        QVERIFY(!AvatarImages::shared().cached(file.fileName()));
    }

    // Drawings and PNGs, as the decoder's child hands them back.
    void picturesOfEveryKindAreBounded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("decoded");
        // Encodes a transparent picture of the given size in memory, so that PNG rows and drawing
        // rows can share one column of bytes.
        const auto png = [](QSize size) {
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        };
        // The longer side is brought to 256 and the other follows: 1024 × 512 shrinks by four to
        // 256 × 128.
        QTest::newRow("large png") << png({1024, 512}) << QSize(256, 128);
        QTest::newRow("small png") << png({40, 30}) << QSize(40, 30);
        // The height is the longer side here: 600 becomes 256, and 300 × 256 / 600 gives a width
        // of 128.
        QTest::newRow("drawing") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='300' height='600'>"
                                               "<circle cx='150' cy='300' r='140' fill='#d97757'/>"
                                               "<text x='10' y='40'>Oi</text></svg>")
                                 << QSize(128, 256);
    }
    void picturesOfEveryKindAreBounded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, decoded);
        QTemporaryDir dir;
        // The drawing is stored under a .png name too, so its row passes only if the kind is
        // recognised from the content.
        QFile file(dir.filePath(QStringLiteral("p.png")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        QCOMPARE(Avatars::decode(file.fileName(), 256).size(), decoded);
    }

    void decodingIsBounded_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("orientation"); // EXIF value
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("large is bounded") << QSize(1024, 512) << 1 << QSize(256, 128);
        QTest::newRow("small is never enlarged") << QSize(40, 30) << 1 << QSize(40, 30);
        // Stored as 1000 × 500 and marked as turned, the picture is 500 × 1000 when upright. The
        // bound applies to that: 1000 becomes 256 and 500 becomes 128.
        QTest::newRow("turned a quarter: upright and bounded") << QSize(1000, 500) << 6 << QSize(128, 256);
    }
    void decodingIsBounded()
    {
        QFETCH(QSize, stored);
        QFETCH(int, orientation);
        QFETCH(QSize, decoded);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.jpg"));
        QImage image(stored, QImage::Format_RGB32);
        image.fill(Qt::gray);
        // JPEG can carry the orientation as metadata, so the pixels stay as stored and turning
        // them is left to the reader.
        QImageWriter writer(path, "jpeg");
        // Only the value 6 is mapped to a rotation and others are written unturned, so a row with
        // another orientation needs its own mapping here.
        writer.setTransformation(orientation == 6 ? QImageIOHandler::TransformationRotate90
                                                  : QImageIOHandler::TransformationNone);
        QVERIFY(writer.write(image));
        QCOMPARE(Avatars::decode(path, 256).size(), decoded);
    }
};

// Creates an application object, whose events the waiting checks process while answers come back
// from other threads.
QTEST_MAIN(TestAvatarGeneration)
#include "tst_avatargeneration.moc"
