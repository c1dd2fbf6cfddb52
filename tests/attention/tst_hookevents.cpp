// Hook events into task state, with the event lines written by the real
// hook script: a task goes through running, waiting and review; event
// files that shrink, are replaced, end in half a line or hold a bad line.

#include "store/StoreTestEnv.h"
#include "support/FakeDesktopAlerts.h"
#include "support/ClaudeFolder.h"
#include "support/FakeTurnSteps.h"

#include "Attention/HookEvents.h"
#include "Channels/HookScript.h"
#include "Foundation/Paths.h"
#include "Model/TextRules.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>
#include <QCoroTask>

#include <atomic>

using namespace StoreTest;

// Puts hook events into a task's event file, calls HookEvents::readEvents and checks the task,
// decisions, activity line and read offset that result. hook() runs the shell script with JSON on
// its standard input, while appendRaw() writes bytes directly where a case needs exact or broken
// lines. Finishing a turn, reading a transcript and counting tokens go to callbacks in steps,
// which init() sets and some cases replace. Events take effect only when readEvents runs, so cases
// write first and read afterwards. The last cases check the activity and title texts without any
// event file.
class HookEventsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    Recorder rec;
    // The store's clock lambda reads this on every call, so time stands still unless a case
    // changes it.
    QDateTime clockNow;
    QString script;
    // One call of steps.onFinish: the task, the prompt that was passed and the reply its summary
    // function returned.
    struct Finished
    {
        QUuid task;
        std::optional<QString> prompt;
        std::optional<QString> summary;
    };
    QList<Finished> finished;
    FakeTurnSteps steps;
    FakeDesktopAlerts alerts;
    ClaudeFolder claude;

    // Appends to the store's list, so earlier tasks stay. The task starts idle, which lets a case
    // see whether an event set it working.
    QUuid addTask(bool maestro = false)
    {
        TaskItem t = makeTask(QUuid::createUuid(), QStringLiteral("tarefa"), TaskStatus::idle);
        if (maestro)
            t.maestroFlag = true;
        QList<TaskItem> list = store->tasks();
        list.append(t);
        store->setTasks(list);
        return t.id;
    }

    // One run of the real hook script, as Claude Code starts it.
    void hook(const QUuid &task, const char *word, const QByteArray &input)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The script is told its task and home folder through the environment; its single argument
        // is the event word.
        env.insert(QStringLiteral("VARNEL_TASK"), task.toString(QUuid::WithoutBraces));
        env.insert(QStringLiteral("VARNEL_HOME"), home());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("/bin/sh"), {script, QString::fromLatin1(word)});
        // A failing check in this helper ends only the helper: the test is marked as failed, but
        // the calling case carries on after hook().
        QVERIFY(p.waitForStarted());
        p.write(input);
        // Closing the channel gives the script its end of input. A script that reads everything
        // first would otherwise sit there until the ten-second limit.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
    }

    // Append mode creates the file if it is not there yet. The bytes are flushed when f is
    // destroyed on return, so a readEvents call straight after sees them.
    void appendRaw(const QUuid &task, const QByteArray &bytes)
    {
        QFile f(HookEvents::eventFile(task));
        QVERIFY(f.open(QIODevice::Append));
        f.write(bytes);
    }

    // Returns a copy taken at the time of the call, so cases call it again after each read. The id
    // must belong to a task in the store, as the result is dereferenced unchecked.
    TaskItem taskOf(const QUuid &id) { return *store->task(id); }

    // Lengths count what the user sees as one character: an accent typed
    // as its own code point, an emoji, a flag or a family stays whole.
    static void characterUnits()
    {
        // Adds columns and rows to the table of the test being prepared, so it may be called only
        // from a _data slot.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("upper"); // the unit with its first letter upper-cased
        QTest::newRow("ascii") << QStringLiteral("a") << QStringLiteral("A");
        QTest::newRow("precomposed accent") << QStringLiteral("é") << QStringLiteral("É");
        // Two code points, a plain letter and a combining mark, that count as one character.
        // Upper-casing changes the letter and must keep the mark.
        QTest::newRow("combining accent") << QStringLiteral("e\u0301") << QStringLiteral("E\u0301");
        QTest::newRow("emoji") << QStringLiteral("😀") << QStringLiteral("😀");
        // Two regional indicator code points, so four UTF-16 units. A cut by QString length could
        // leave half a flag.
        QTest::newRow("flag") << QStringLiteral("🇧🇷") << QStringLiteral("🇧🇷");
        // Three emoji joined by two zero-width joiners: 3 × 2 + 2 = 8 UTF-16 units for one visible
        // character.
        QTest::newRow("family") << QStringLiteral("👩‍👩‍👧") << QStringLiteral("👩‍👩‍👧");
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        script = scratch().filePath(QStringLiteral("hook.sh"));
        // Written once for all cases and closed when this function returns, before the first
        // hook() call. It needs no execute permission, because hook() passes it to /bin/sh as an
        // argument.
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(HookScript::text(5));
    }

    void init()
    {
        resetCase();
        // appendRaw() opens its file without creating folders, so the events folder has to exist
        // before a case writes.
        QDir().mkpath(Paths::events());
        store = std::make_unique<AppStore>();
        rec = Recorder();
        rec.install(*store);
        clockNow = QDateTime(QDate(2026, 12, 16), QTime(2, 36, 12), Qt::UTC);
        store->clock = [this] { return clockNow; };
        finished.clear();
        // Runs inside the call, without a queued job, so a finished turn is already in review when
        // readEvents returns. Cases about job timing replace this callback.
        steps.onFinish = [this](const QUuid &task, std::optional<QString> prompt,
                                std::function<std::optional<QString>()> summary) {
            // As the step job does: the reply becomes the task's last message.
            const std::optional<QString> said = summary();
            finished.append({task, prompt, said});
            store->update(task, [said](TaskItem &t) {
                t.status = TaskStatus::review;
                t.lastMessage = said;
            });
        };
        // Treats the whole file as the last reply and cuts it to max. That is why the transcripts
        // in these cases hold plain text instead of JSON lines.
        steps.onLastText = [](const QString &path, int max) -> std::optional<QString> {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return std::nullopt;
            return QString::fromUtf8(f.readAll()).left(max);
        };
        // A fixed number, so finding 1234 on a task shows that the counter was asked and its
        // result stored.
        steps.onTokens = [](const QString &) { return std::optional<qint64>(1234); };
    }

    void cleanup() { store.reset(); }

    void runningWaitingReview()
    {
        const QUuid id = addTask();
        const QString transcript = claude.transcriptFor(taskOf(id).worktree, QStringLiteral("t"));
        {
            // The inner scope closes the file, so the text is on disk before any event names this
            // transcript.
            QFile f(transcript);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Pronto: corrigi o login.");
        }
        const QByteArray tpath = transcript.toUtf8();

        // The prompt has blanks before it and a newline after it; the pending prompt is expected
        // without them.
        hook(id, "prompt", "{\"session_id\":\"s\",\"transcript_path\":\"" + tpath
                               + "\",\"prompt\":\"  corrija o login\\n\",\"hook_event_name\":\"UserPromptSubmit\"}");
        HookEvents::readEvents(*store, id);
        QCOMPARE(taskOf(id).status, TaskStatus::running);
        QCOMPARE(taskOf(id).pendingPrompt, std::optional<QString>(QStringLiteral("corrija o login")));
        QCOMPARE(taskOf(id).transcriptPath, std::optional<QString>(transcript));
        QVERIFY(taskOf(id).launched);

        // The leading "cd app &&" is skipped when the activity line is chosen, so the command
        // counts as a wait for the team and not as a plain shell command.
        hook(id, "tool", "{\"tool_name\":\"Bash\",\"tool_input\":{\"command\":\"cd app && varnel wait abc123\"}}");
        HookEvents::readEvents(*store, id);
        QCOMPARE(store->live().activity().value(id), QStringLiteral("Esperando a equipe"));

        hook(id, "notify", "{\"message\":\"Claude needs your permission to use Bash\",\"hook_event_name\":\"Notification\"}");
        HookEvents::readEvents(*store, id);
        QCOMPARE(taskOf(id).status, TaskStatus::waiting);
        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(store->live().decisions().first().kind, Decision::Kind::permission);
        QCOMPARE(store->live().decisions().first().text, QStringLiteral("Claude needs your permission to use Bash"));
        QCOMPARE(rec.requested.size(), 1);

        // The same message again adds nothing; a tool call keeps the wait.
        hook(id, "notify", "{\"message\":\"Claude needs your permission to use Bash\"}");
        hook(id, "tool", "{\"tool_name\":\"Read\",\"tool_input\":{\"file_path\":\"/src/app/login.ts\"}}");
        HookEvents::readEvents(*store, id);
        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(taskOf(id).status, TaskStatus::waiting);
        QCOMPARE(store->live().activity().value(id), QStringLiteral("Lendo login.ts"));

        // The end of a tool call shows that the permission was given: the question goes away and
        // the task runs again. The start of a tool call, just above, only changed the activity
        // line.
        hook(id, "done", "{\"tool_name\":\"Read\"}");
        HookEvents::readEvents(*store, id);
        QCOMPARE(taskOf(id).status, TaskStatus::running);
        QVERIFY(store->live().decisions().isEmpty());

        hook(id, "tool", "{\"tool_name\":\"TodoWrite\",\"tool_input\":{\"todos\":[{\"content\":\"a\",\"status\":\"completed\"},{\"content\":\"b\",\"status\":\"pending\"}]}}");
        HookEvents::readEvents(*store, id);
        // One completed item out of two gives {1, 2}: done first, then the total.
        QCOMPARE(taskOf(id).todos, std::optional<TodoProgress>(TodoProgress{1, 2}));

        hook(id, "stop", "{\"transcript_path\":\"" + tpath + "\",\"hook_event_name\":\"Stop\"}");
        HookEvents::readEvents(*store, id);
        QCOMPARE(finished.size(), 1);
        // The prompt arrived in a much earlier read. It reaches the finished turn because the task
        // kept it as pendingPrompt in between.
        QCOMPARE(finished.first().prompt, std::optional<QString>(QStringLiteral("corrija o login")));
        QCOMPARE(finished.first().summary, std::optional<QString>(QStringLiteral("Pronto: corrigi o login.")));
        QCOMPARE(taskOf(id).status, TaskStatus::review);
        // The fake onFinish sets only the status and the last message, so the pending prompt must
        // have been cleared while the stop was handled.
        QVERIFY(!taskOf(id).pendingPrompt);
        // Tokens are counted in the background and may arrive after readEvents has returned, hence
        // the retrying compare.
        QTRY_COMPARE(taskOf(id).tokens, std::optional<qint64>(1234));
    }

    // A reply read again after a restart (its read position was not on disk
    // yet) finds the task no longer working: nothing is applied twice.
    void replyReadAgainChangesNothing()
    {
        const QUuid id = addTask();
        hook(id, "prompt", "{\"prompt\":\"faça\"}");
        hook(id, "stop", "{\"last_assistant_message\":\"Feito.\"}");
        HookEvents::readEvents(*store, id);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(taskOf(id).status, TaskStatus::review);

        // The next run starts before the stop again.
        QFile f(HookEvents::eventFile(id));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray lines = f.readAll();
        const qsizetype stopAt = lines.indexOf("\"stop\"");
        QVERIFY(stopAt > 0);
        // Searches back from the stop event to the newline before it; the byte after that starts
        // the stop line. If the prompt line were 40 bytes with its newline at index 39, the offset
        // would become 40.
        store->setEventOffset(id, quint64(lines.lastIndexOf('\n', stopAt) + 1));
        HookEvents::readEvents(*store, id);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(taskOf(id).status, TaskStatus::review);
    }

    // A task stopped before its reply was read (its agent restarted, a
    // permission refused) still records that reply as a step.
    void replyAfterTheTaskWasStoppedIsKept()
    {
        const QUuid id = addTask();
        hook(id, "prompt", "{\"prompt\":\"faça\"}");
        HookEvents::readEvents(*store, id);
        // Only the status changes here. The prompt is still pending, unlike in
        // replyReadAgainChangesNothing, where the finished turn has already used it up.
        store->update(id, [](TaskItem &t) { t.status = TaskStatus::idle; });
        hook(id, "stop", "{\"last_assistant_message\":\"Feito.\"}");
        HookEvents::readEvents(*store, id);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().summary, std::optional<QString>(QStringLiteral("Feito.")));
    }

    // The read position written with the state stays before a reply until
    // the job that saves its step has run, so a restart in between still
    // makes the step.
    void replyCountsAsReadOnceItsStepJobRan()
    {
        const QUuid id = addTask();
        hook(id, "prompt", "{\"prompt\":\"faça\"}");
        hook(id, "stop", "{\"last_assistant_message\":\"Feito.\"}");
        QFile f(HookEvents::eventFile(id));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray lines = f.readAll();
        // The file holds two lines, so the byte after the first newline is where the stop line
        // starts.
        const quint64 stopLine = quint64(lines.indexOf('\n') + 1);

        bool stepSaved = false;
        steps.onFinish = [this, &stepSaved](const QUuid &task, std::optional<QString>,
                                            std::function<std::optional<QString>()>) {
            // The job is queued, so it runs once the event loop turns and not inside readEvents.
            // This opens the gap in which the two offsets can differ.
            store->enqueue([this, task, &stepSaved]() -> QCoro::Task<void> {
                store->update(task, [](TaskItem &t) { t.status = TaskStatus::review; });
                stepSaved = true;
                co_return;
            });
        };
        HookEvents::readEvents(*store, id);
        // The live offset is already at the end of the file, so nothing is read twice in this run.
        // The settled one waits at the start of the stop line until the job has run.
        QCOMPARE(store->eventOffset(id), quint64(lines.size()));
        QCOMPARE(store->settledOffsets().value(id), stopLine);
        // qWaitFor keeps the event loop running, which the queued job needs. Afterwards stepSaved
        // confirms that the offset moved because the step's job had run.
        QVERIFY(QTest::qWaitFor([&] { return store->settledOffsets().value(id) == quint64(lines.size()); }, 20000));
        QVERIFY(stepSaved);
    }

    void maestroStopSavesNoStep()
    {
        const QUuid id = addTask(true);
        const QString transcript = claude.transcriptFor(taskOf(id).worktree, QStringLiteral("m"));
        {
            QFile f(transcript);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 300 characters against the 280 kept in lastMessage, so the size check below sees the
            // cut.
            f.write(QByteArray(300, 'r'));
        }
        hook(id, "prompt", "{\"prompt\":\"planeje\"}");
        hook(id, "stop", "{\"transcript_path\":\"" + transcript.toUtf8() + "\"}");
        HookEvents::readEvents(*store, id);
        // A Maestro's turn goes back to idle without calling onFinish, while an ordinary task goes
        // on to review.
        QVERIFY(finished.isEmpty());
        QCOMPARE(taskOf(id).status, TaskStatus::idle);
        QCOMPARE(taskOf(id).lastMessage->size(), 280);
    }

    // The transcript a stop names is read (its last reply, its tokens) only
    // when it is the task copy's own: another copy's is left alone.
    void onlyTheCopysTranscriptIsRead_data()
    {
        QTest::addColumn<bool>("own");
        QTest::newRow("the copy's own") << true;
        QTest::newRow("another copy's") << false;
    }
    void onlyTheCopysTranscriptIsRead()
    {
        QFETCH(bool, own);
        const QUuid id = addTask(true);
        // The second path belongs to no task in the store, so its transcript exists and can be
        // read but is not this copy's own.
        const QString transcript =
            claude.transcriptFor(own ? taskOf(id).worktree : QStringLiteral("/tmp/varnel-test/outra"), QStringLiteral("s"));
        {
            QFile f(transcript);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("O que a outra tarefa disse.");
        }
        QStringList read;
        steps.onLastText = [&read](const QString &path, int max) -> std::optional<QString> {
            read.append(path);
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return std::nullopt;
            return QString::fromUtf8(f.readAll()).left(max);
        };
        // Atomic because the counter may run on a pool thread while the case reads the value on
        // its own.
        std::atomic<int> counted{0};
        steps.onTokens = [&counted](const QString &) {
            ++counted;
            return std::optional<qint64>(99);
        };
        hook(id, "prompt", "{\"prompt\":\"planeje\"}");
        hook(id, "stop", "{\"transcript_path\":\"" + transcript.toUtf8() + "\"}");
        HookEvents::readEvents(*store, id);
        QCOMPARE(taskOf(id).status, TaskStatus::idle);
        if (own) {
            QCOMPARE(taskOf(id).lastMessage, std::optional<QString>(QStringLiteral("O que a outra tarefa disse.")));
            QTRY_COMPARE(taskOf(id).tokens, std::optional<qint64>(99));
        } else {
            // Nothing is expected to happen in this branch, so there is no change to wait for.
            // Emptying the pool first lets a token count that was wrongly started finish and show
            // up in counted.
            QThreadPool::globalInstance()->waitForDone();
            QVERIFY(!taskOf(id).lastMessage);
            QVERIFY(read.isEmpty());
            QCOMPARE(counted.load(), 0);
        }
    }

    // One hook event changes a task once: a tool call that sets a stopped
    // task working and moves its to-do list, and a Maestro's stop with its
    // reply, each make one update.
    void oneEventOneUpdate_data()
    {
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("status");
        QTest::newRow("tool with to-dos") << false << QByteArray("tool")
                                          << QByteArray("{\"tool_name\":\"TodoWrite\",\"tool_input\":{\"todos\":"
                                                        "[{\"content\":\"a\",\"status\":\"completed\"},"
                                                        "{\"content\":\"b\",\"status\":\"pending\"}]}}")
                                          << int(TaskStatus::running);
        QTest::newRow("maestro stop") << true << QByteArray("stop")
                                      << QByteArray("{\"last_assistant_message\":\"Feito.\"}") << int(TaskStatus::idle);
    }

    void oneEventOneUpdate()
    {
        QFETCH(bool, maestro);
        QFETCH(QByteArray, word);
        QFETCH(QByteArray, payload);
        QFETCH(int, status);
        const QUuid id = addTask(maestro);
        // Each row starts from a status its event must change: a Maestro goes from running to
        // idle, a task from review to running. The pending prompt marks a turn as open.
        store->update(id, [maestro](TaskItem &t) {
            t.status = maestro ? TaskStatus::running : TaskStatus::review;
            t.pendingPrompt = QStringLiteral("planeje");
        });
        hook(id, word.constData(), payload);
        // Created after the setup update, so it counts only the signals sent by readEvents. hook()
        // writes to the file and does not touch the store.
        QSignalSpy changes(store.get(), &AppStore::taskChanged);
        HookEvents::readEvents(*store, id);
        // The status changes together with the to-do list or the last message, yet one signal is
        // expected. Two separate updates would make this 2.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(int(taskOf(id).status), status);
        if (maestro)
            QCOMPARE(taskOf(id).lastMessage, std::optional<QString>(QStringLiteral("Feito.")));
        else
            QVERIFY(taskOf(id).todos);
    }

    // The reply the stop hook hands over is the turn's own last reply; the
    // transcript, possibly not yet holding it, is only the fallback.
    void stopReplyOverTheTranscript_data()
    {
        QTest::addColumn<bool>("maestro");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("summary");
        // The reply reaches the summary as one line: outer blanks are dropped and the line break
        // becomes a blank.
        QTest::newRow("task") << false << QByteArray(",\"last_assistant_message\":\" Feito:\\nduas linhas \"")
                              << QStringLiteral("Feito: duas linhas");
        QTest::newRow("maestro") << true << QByteArray(",\"last_assistant_message\":\"Plano pronto.\"")
                                 << QStringLiteral("Plano pronto.");
        // A reply of blanks alone counts as no reply, so the text in the transcript is used
        // instead.
        QTest::newRow("empty reply") << false << QByteArray(",\"last_assistant_message\":\"  \"")
                                     << QStringLiteral("Resposta anterior.");
        QTest::newRow("no reply") << false << QByteArray() << QStringLiteral("Resposta anterior.");
    }

    void stopReplyOverTheTranscript()
    {
        QFETCH(bool, maestro);
        QFETCH(QByteArray, reply);
        QFETCH(QString, summary);
        const QUuid id = addTask(maestro);
        const QString transcript = claude.transcriptFor(taskOf(id).worktree, QStringLiteral("stale"));
        {
            QFile f(transcript);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Resposta anterior.");
        }
        hook(id, "prompt", "{\"prompt\":\"faça\"}");
        // The reply column brings its own leading comma, so the object stays valid JSON both with
        // the extra field and, in the last row, without it.
        hook(id, "stop", "{\"transcript_path\":\"" + transcript.toUtf8() + "\"" + reply + "}");
        HookEvents::readEvents(*store, id);
        if (maestro) {
            QVERIFY(finished.isEmpty());
            QCOMPARE(taskOf(id).lastMessage, std::optional<QString>(summary));
        } else {
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.first().summary, std::optional<QString>(summary));
        }
    }

    void notifyWithApprovalPendingChangesNothing()
    {
        const QUuid id = addTask();
        // The approval is put in place directly, which leaves the task idle. Neither notification
        // may then add a second question or set the task waiting.
        store->live().setDecisions({Decision::make(id, QStringLiteral("Bash: rm"), Decision::Kind::approval, clockNow)});
        hook(id, "notify", "{\"message\":\"Claude needs your permission to use Bash\"}");
        hook(id, "notify", "{\"message\":\"Claude is waiting for your input\"}");
        HookEvents::readEvents(*store, id);
        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(taskOf(id).status, TaskStatus::idle);
    }

    // Each new permission notification of a task rewords its one question;
    // a burst of them never stacks questions, rings or posts once each.
    void permissionNotificationsFoldIntoOne()
    {
        const QUuid id = addTask();
        for (int i = 0; i < 30; ++i) {
            // Written and read one at a time, so the folding has to work across reads and not just
            // within one batch. The counter makes every text different, and the last one, 29, must
            // remain.
            appendRaw(id, "{\"e\":\"notify\",\"d\":{\"message\":\"Claude needs your permission to use Bash "
                              + QByteArray::number(i) + "\"}}\n");
            HookEvents::readEvents(*store, id);
        }
        QCOMPARE(store->live().decisions().size(), 1);
        QCOMPARE(store->live().decisions().first().text, QStringLiteral("Claude needs your permission to use Bash 29"));
        QCOMPARE(rec.requested.size(), 1);
        QCOMPARE(taskOf(id).status, TaskStatus::waiting);
    }

    // A permission already settled when its lines are read (the tool ran,
    // a turn began or ended after it) raises no question at all.
    void settledPermissionRaisesNothing_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<TaskStatus>("status");
        QTest::newRow("tool ran") << QByteArray("{\"e\":\"done\",\"d\":{}}") << TaskStatus::running;
        QTest::newRow("new turn") << QByteArray("{\"e\":\"prompt\",\"d\":{\"prompt\":\"siga\"}}")
                                  << TaskStatus::running;
        QTest::newRow("turn ended") << QByteArray("{\"e\":\"stop\",\"d\":{}}") << TaskStatus::review;
    }

    void settledPermissionRaisesNothing()
    {
        QFETCH(QByteArray, after);
        QFETCH(TaskStatus, status);
        const QUuid id = addTask();
        // All four lines are there before the single read, so the line that settles the permission
        // is already known when the notification is handled.
        appendRaw(id, "{\"e\":\"prompt\",\"d\":{\"prompt\":\"corrija\"}}\n"
                      "{\"e\":\"tool\",\"d\":{\"tool_name\":\"Bash\",\"target\":\"make\"}}\n"
                      "{\"e\":\"notify\",\"d\":{\"message\":\"Claude needs your permission to use Bash\"}}\n"
                      + after + "\n");
        HookEvents::readEvents(*store, id);
        // Checks the recorder as well as the list: a question raised and withdrawn within the same
        // read would leave the list empty but would still have alerted the user.
        QVERIFY(rec.requested.isEmpty());
        QVERIFY(rec.chimes.isEmpty());
        QVERIFY(store->live().decisions().isEmpty());
        QCOMPARE(taskOf(id).status, status);
    }

    // A backlog is handled a bounded share per read, from where the last
    // read stopped, every line once and in order; the read says so while
    // lines are left.
    void backlogIsReadInShares()
    {
        const QUuid id = addTask();
        // Two full shares and seven lines more, so at least three reads are needed and the last
        // one handles a share that is not full.
        const int count = HookEvents::eventsPerRead * 2 + 7;
        QByteArray lines;
        for (int i = 0; i < count; ++i)
            lines += "{\"e\":\"tool\",\"d\":{\"tool_name\":\"Read\",\"target\":\"/src/f" + QByteArray::number(i)
                + ".ts\"}}\n";
        appendRaw(id, lines);
        const quint64 size = quint64(lines.size());
        int reads = 0;
        bool more = true;
        while (more) {
            const quint64 before = store->eventOffset(id);
            more = HookEvents::readEvents(*store, id);
            const quint64 after = store->eventOffset(id);
            // Every read must move forward. One that returned true without advancing would keep
            // this loop going over the same lines.
            QVERIFY(after > before);
            // Never more than one share's lines at once.
            QVERIFY(lines.mid(qsizetype(before), qsizetype(after - before)).count('\n') <= HookEvents::eventsPerRead);
            // Upper bound for the loop: with at least one line handled per read, there can be no
            // more reads than lines.
            QVERIFY(++reads <= count);
        }
        QVERIFY(reads >= 3);
        QCOMPARE(store->eventOffset(id), size);
        // The highest index is count - 1, so seeing that file name shows the last line was applied
        // last.
        QCOMPARE(store->live().activity().value(id), QStringLiteral("Lendo f%1.ts").arg(count - 1));
        QVERIFY(!HookEvents::readEvents(*store, id));
    }

    void partialLineWaitsForItsEnd()
    {
        const QUuid id = addTask();
        // The second line breaks off inside the key "tool_name". The text appended further down
        // starts with "me" and completes it.
        appendRaw(id, "{\"e\":\"tool\",\"d\":{\"tool_name\":\"Grep\",\"target\":\"login\"}}\n{\"e\":\"tool\",\"d\":{\"tool_na");
        HookEvents::readEvents(*store, id);
        QCOMPARE(store->live().activity().value(id), QStringLiteral("Procurando login"));
        const quint64 firstLine = store->eventOffset(id);
        // The offset stops right after the first newline, at the start of the unfinished line, so
        // the next read sees that line again from its beginning.
        QCOMPARE(firstLine, quint64(QByteArray("{\"e\":\"tool\",\"d\":{\"tool_name\":\"Grep\",\"target\":\"login\"}}\n").size()));
        HookEvents::readEvents(*store, id);
        // Reading again without new bytes must neither skip the half line nor count it as a bad
        // one.
        QCOMPARE(store->eventOffset(id), firstLine);
        appendRaw(id, "me\":\"Write\",\"target\":\"/a/b/c.cpp\"}}\n");
        HookEvents::readEvents(*store, id);
        QCOMPARE(store->live().activity().value(id), QStringLiteral("Editando c.cpp"));
    }

    // A hook's event file grown by a line of gigabytes (a sparse hole: no
    // disk) between two reads: the read takes only the newest bytes, the
    // event after the huge line counts, and the line is never held.
    void hugeLineBetweenReads()
    {
        const QUuid id = addTask();
        // The second line stops inside an open string, so everything added next belongs to that
        // same line until a newline comes.
        appendRaw(id, "{\"e\":\"tool\",\"d\":{\"tool_name\":\"Grep\",\"target\":\"login\"}}\n{\"e\":\"tool\",\"x\":\"");
        HookEvents::readEvents(*store, id);
        QCOMPARE(store->live().activity().value(id), QStringLiteral("Procurando login"));
        {
            QFile f(HookEvents::eventFile(id));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Grows the file by 3 × 2^30 bytes, 3 GiB. The added range reads as zero bytes and
            // contains no newline.
            QVERIFY(f.resize(f.size() + (qint64(3) << 30)));
        }
        HookEvents::readEvents(*store, id);
        QCOMPARE(store->live().activity().value(id), QStringLiteral("Procurando login"));
        // Ends the huge line first, then adds a normal event. Only that event may change the
        // activity line.
        appendRaw(id, "\"}\n{\"e\":\"tool\",\"d\":{\"tool_name\":\"Write\",\"target\":\"/a/b/c.cpp\"}}\n");
        HookEvents::readEvents(*store, id);
        QCOMPARE(store->live().activity().value(id), QStringLiteral("Editando c.cpp"));
        QCOMPARE(store->eventOffset(id), quint64(QFileInfo(HookEvents::eventFile(id)).size()));
        // VmHWM is the peak resident memory of the whole process on Linux, so it also includes
        // what earlier cases used.
        QFile status(QStringLiteral("/proc/self/status"));
        QVERIFY(status.open(QIODevice::ReadOnly));
        const QByteArray text = status.readAll();
        const qsizetype at = text.indexOf("VmHWM:");
        QVERIFY(at >= 0);
        // Skips the six characters of "VmHWM:" and takes the first word up to the line's end:
        // "VmHWM:   81234 kB" gives 81234.
        const qint64 peakKb = text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().split(' ').first().toLongLong();
        // The limit is 614400 kB, or 600 MiB, far below the 3145728 kB that holding the huge line
        // would need.
        QVERIFY2(peakKb < 600 * 1024, qPrintable(QString::number(peakKb)));
    }

    void badLinesCostOnlyThemselves()
    {
        const QUuid id = addTask();
        // An empty line, text that is not JSON, an array, an object whose "e" is a number, and a
        // tool event whose "d" is a string. The last still counts as a tool call without a name,
        // which gives the general activity text and a running task.
        appendRaw(id, "\nnot json\n[1,2]\n{\"e\":3}\n{\"e\":\"tool\",\"d\":\"x\"}\n");
        HookEvents::readEvents(*store, id);
        QCOMPARE(store->live().activity().value(id), QStringLiteral("Trabalhando"));
        QCOMPARE(taskOf(id).status, TaskStatus::running);
    }

    void shrunkOrReplacedFileIsReadFromItsStart()
    {
        const QUuid id = addTask();
        hook(id, "tool", "{\"tool_name\":\"Bash\",\"tool_input\":{\"command\":\"make all && make check\"}}");
        // Two events make this file longer than the one-line file that replaces it, so the stored
        // offset then lies beyond the new end.
        hook(id, "tool", "{\"tool_name\":\"Bash\",\"tool_input\":{\"command\":\"make install\"}}");
        HookEvents::readEvents(*store, id);
        QCOMPARE(store->live().activity().value(id), QStringLiteral("Rodando make install"));

        // Recreated shorter (the task restarted): the new line is not skipped.
        QVERIFY(QFile::remove(HookEvents::eventFile(id)));
        hook(id, "tool", "{\"tool_name\":\"Glob\",\"tool_input\":{\"pattern\":\"*.ts\"}}");
        HookEvents::readEvents(*store, id);
        QCOMPARE(store->live().activity().value(id), QStringLiteral("Procurando *.ts"));

        // Replaced by a different, longer file: read from its start too.
        const QString tmp = HookEvents::eventFile(id) + QStringLiteral(".new");
        {
            QFile f(tmp);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"e\":\"tool\",\"d\":{\"tool_name\":\"WebSearch\",\"target\":\"qt\"}}\n"
                    "{\"e\":\"tool\",\"d\":{\"tool_name\":\"Agent\",\"target\":\"\"}}\n");
        }
        // The POSIX call replaces an existing target in one step, whereas QFile::rename refuses
        // when the target exists. The path then leads to another file, although its size alone
        // does not show that it was replaced.
        QVERIFY(::rename(tmp.toLocal8Bit().constData(), HookEvents::eventFile(id).toLocal8Bit().constData()) == 0);
        HookEvents::readEvents(*store, id);
        QCOMPARE(store->live().activity().value(id), QStringLiteral("Chamando um subagente"));
    }

    void describe_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("line");
        QTest::newRow("spawn") << "Bash" << "varnel spawn claude \\\"fix it\\\"" << "Criando um subagente";
        // A leading "cd … &&" does not hide the command that follows it.
        QTest::newRow("cd then wait") << "Bash" << "cd /x && varnel wait a1b2c3" << "Esperando a equipe";
        QTest::newRow("tool alone") << "Bash" << "varnel --help" << "Conversando com a equipe";
        // The program is also recognised when it is called by its full path.
        QTest::newRow("agents") << "Bash" << "/h/.varnel/bin/varnel agents" << "Conversando com a equipe";
        QTest::newRow("plain bash") << "Bash" << "npm test" << "Rodando npm test";
        QTest::newRow("44 chars") << "Bash" << QString(44, QLatin1Char('a')) << "Rodando " + QString(44, QLatin1Char('a'));
        // 44 characters fit unchanged. With 45, the first 43 stay and the ellipsis is the 44th, so
        // the shortened target is never longer than the limit.
        QTest::newRow("45 chars") << "Bash" << QString(45, QLatin1Char('a'))
                                  << "Rodando " + QString(43, QLatin1Char('a')) + "…";
        QTest::newRow("empty bash") << "Bash" << "" << "Rodando um comando";
        QTest::newRow("read") << "Read" << "/src/a/b.swift" << "Lendo b.swift";
        QTest::newRow("read empty") << "Read" << "" << "Lendo arquivos";
        QTest::newRow("edit") << "MultiEdit" << "/x/y.h" << "Editando y.h";
        QTest::newRow("write empty") << "Write" << "" << "Editando arquivos";
        QTest::newRow("grep empty") << "Grep" << "" << "Procurando no código";
        QTest::newRow("fetch") << "WebFetch" << "https://qt.io" << "Pesquisando na web";
        QTest::newRow("task") << "Task" << "explore" << "Chamando um subagente";
        QTest::newRow("todo") << "TodoWrite" << "" << "Organizando a lista de tarefas";
        QTest::newRow("plan") << "ExitPlanMode" << "" << "Plano pronto pra revisar";
        // A tool without a text of its own is shown under its own name.
        QTest::newRow("other") << "mcp__x" << "" << "Usando mcp__x";
        // Tool names are matched with their case, so "bash" is not treated as "Bash".
        QTest::newRow("lower case bash") << "bash" << "ls" << "Usando bash";
        QTest::newRow("none") << "" << "" << "Trabalhando";
    }

    void describe()
    {
        QFETCH(QString, tool);
        QFETCH(QString, target);
        QFETCH(QString, line);
        QCOMPARE(HookEvents::describe(tool, target), line);
    }

    void describeCutsWholeCharacters_data() { characterUnits(); }
    void describeCutsWholeCharacters()
    {
        QFETCH(QString, unit);
        QCOMPARE(HookEvents::describe(QStringLiteral("Bash"), unit.repeated(44)),
                 QStringLiteral("Rodando ") + unit.repeated(44));
        // Uses another tool than the check above, so the same 44-character limit is seen to hold
        // for search targets too.
        QCOMPARE(HookEvents::describe(QStringLiteral("Grep"), unit.repeated(45)),
                 QStringLiteral("Procurando ") + unit.repeated(43) + QStringLiteral("…"));
    }

    void titleCountsWholeCharacters_data() { characterUnits(); }
    void titleCountsWholeCharacters()
    {
        QFETCH(QString, unit);
        QFETCH(QString, upper);
        // One word longer than a title: its first 48 characters.
        QCOMPARE(HookEvents::title(unit.repeated(60)), upper + unit.repeated(47));
        // Words of ten characters: four fit in 48 (43 with the blanks).
        const QString word = unit.repeated(10);
        // Four words take 4 × 10 + 3 = 43 characters. A fifth, with its blank, would make 54 and
        // pass the limit of 48, so it is left out whole.
        const QString request = QStringList(6, word).join(QLatin1Char(' '));
        const QString title = HookEvents::title(request);
        QCOMPARE(title, upper + unit.repeated(9) + QLatin1Char(' ') + QStringList(3, word).join(QLatin1Char(' ')));
        QCOMPARE(TextRules::graphemeCount(title), 43);
    }

    void title_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << "" << "Nova tarefa";
        QTest::newRow("blank lines") << "  \n \n" << "Nova tarefa";
        // The title comes from the first line alone; later lines of the request are dropped.
        QTest::newRow("two lines") << "corrija o login\nsegunda linha" << "Corrija o login";
        QTest::newRow("one long word") << QString(60, QLatin1Char('x')) << "X" + QString(47, QLatin1Char('x'));
        // Up to "nove" the text has 45 characters; adding " dez" would make 49, one over the
        // limit.
        QTest::newRow("many words") << "um dois tres quatro cinco seis sete oito nove dez onze doze"
                                    << "Um dois tres quatro cinco seis sete oito nove";
    }

    void title()
    {
        QFETCH(QString, request);
        QFETCH(QString, title);
        QCOMPARE(HookEvents::title(request), title);
        // Checks the limit for every row in visible characters, independently of the expected
        // text.
        QVERIFY(TextRules::graphemeCount(HookEvents::title(request)) <= 48);
    }
};

// The guiless main creates a core application without a display, which still provides the event
// loop that queued jobs and retrying compares need.
QTEST_GUILESS_MAIN(HookEventsTest)
#include "tst_hookevents.moc"
