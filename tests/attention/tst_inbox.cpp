// The inbox file: its exact format, the 100-event limit, duplicates, read
// marks, a damaged entry that costs only itself, writes that never hold the
// caller, and the rows' times.

#include "Attention/Inbox.h"

#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Drives Inbox through one JSON file in a temporary folder and checks both what the object reports
// and what lands on disk. Events are built at offsets from a fixed moment, added, and read back
// through a second Inbox on the same path, as after a restart. Writing happens on another thread,
// so tests that read saved events first call flush() or let the Inbox go, since both wait for the
// pending write. The event list runs newest first, and the index checks depend on that. The last
// two table tests cover InboxEvent's static text helpers and touch no file.
class InboxTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // UTC and whole seconds, so the date in the file is an exact integer whatever the machine's
    // zone: 9480 days after 1 January 2001 plus 12 hours is 9480 * 86400 + 43200 = 819115200, the
    // number fileFormatRoundTrip looks for.
    const QDateTime t0 = QDateTime(QDate(2026, 12, 16), QTime(12, 0, 0), Qt::UTC);

    QString path() const { return dir.filePath(QStringLiteral("inbox.json")); }

    // Offsets may be fractional or negative: 0.5 is 500 ms after t0, -5 is five seconds before it.
    InboxEvent event(const std::optional<QUuid> &task, const QString &text, double seconds,
                     InboxEvent::Kind kind = InboxEvent::Kind::needsYou) const
    {
        InboxEvent e;
        e.date = t0.addMSecs(qint64(seconds * 1000));
        e.kind = kind;
        e.taskID = task;
        e.title = QStringLiteral("Corrigir login");
        e.agent = QStringLiteral("Claude Code");
        e.text = text;
        return e;
    }

    QByteArray fileBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Runs before each test and each data row. The folder is shared by the whole class, so an
    // inbox left by one case would be loaded by the next, and an old .damaged copy could satisfy
    // unreadableFileIsKeptAside.
    void init()
    {
        QFile::remove(path());
        QFile::remove(path() + QStringLiteral(".damaged"));
    }

    void fileFormatRoundTrip()
    {
        const QUuid task = QUuid::fromString(QStringLiteral("6f1c2a9e-0b7d-4c1e-9a55-3d2f8e7b6c10"));
        {
            Inbox inbox(path());
            InboxEvent e = event(task, QStringLiteral("Quer rodar npm test / build"), 0);
            // A fixed id makes the expected bytes predictable. It is given in lower case, like the
            // task's, so the upper case in the file has to come from the encoder.
            e.id = QUuid::fromString(QStringLiteral("0a0b0c0d-1111-2222-3333-444455556666"));
            inbox.add(e, std::nullopt);
            inbox.add(event(std::nullopt, QStringLiteral("sem tarefa"), 1, InboxEvent::Kind::info),
                      std::nullopt);
        }
        const QByteArray bytes = fileBytes();
        // Compact, keys sorted, dates counted from 2001, ids upper case, no
        // taskID key for an event without a task.
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(bytes.startsWith("{\"events\":[{\"agent\":"));
        QVERIFY(bytes.contains("\"date\":819115200,\"id\":\"0A0B0C0D-1111-2222-3333-444455556666\","
                               "\"kind\":\"needsYou\",\"seen\":false,"
                               "\"taskID\":\"6F1C2A9E-0B7D-4C1E-9A55-3D2F8E7B6C10\""));
        const QJsonObject top = QJsonDocument::fromJson(bytes).object();
        QCOMPARE(top.keys(), QStringList({"events", "lastOpened"}));
        // Index 0 is the event added last, the one without a task. Its key must be absent, not
        // null.
        QVERIFY(!top.value("events").toArray().at(0).toObject().contains("taskID"));
        QCOMPARE(top.value("lastOpened").toDouble(), Inbox::toFileDate(Inbox::distantPast()));

        Inbox again(path());
        QCOMPARE(again.events().size(), 2);
        QCOMPARE(again.events().at(1).taskID, std::optional<QUuid>(task));
        QCOMPARE(again.events().at(1).date, t0);
        QCOMPARE(again.events().at(1).text, QStringLiteral("Quer rodar npm test / build"));
        QCOMPARE(again.events().at(0).taskID, std::nullopt);
    }

    // Four entries go back into the file: e2, e1 without its seen key, e0, and a copy of e0 with
    // an unknown kind. Loading keeps e2 and e0 in their order and drops the other two.
    void damagedEntryCostsOnlyItself()
    {
        const QUuid task = QUuid::createUuid();
        {
            Inbox inbox(path());
            for (int i = 0; i < 3; ++i)
                inbox.add(event(task, QStringLiteral("e%1").arg(i), i * 20), std::nullopt);
        }
        QJsonObject top = QJsonDocument::fromJson(fileBytes()).object();
        QJsonArray events = top.value("events").toArray();
        QJsonObject broken = events.at(1).toObject();
        broken.remove("seen");
        // Qt's JSON values are copies, so the changed event must be put back into the array, and
        // the array into top, or the file would be written unchanged.
        events[1] = broken;
        QJsonObject unknown = events.at(2).toObject();
        unknown.insert("kind", "celebration");
        events.append(unknown);
        top.insert("events", events);
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(top).toJson());
        f.close();

        Inbox inbox(path());
        QCOMPARE(inbox.events().size(), 2);
        QCOMPARE(inbox.events().at(0).text, QStringLiteral("e2"));
        QCOMPARE(inbox.events().at(1).text, QStringLiteral("e0"));
        // The next change keeps the good events.
        inbox.add(event(task, QStringLiteral("e3"), 100), std::nullopt);
        // add() can return before the write is done. Without the flush the next Inbox could still
        // read the hand-made file and report 2 events instead of 3.
        inbox.flush();
        QCOMPARE(Inbox(path()).events().size(), 3);
    }

    // Bytes that aren't JSON load as an empty inbox that was never opened. The next write would
    // replace them, so the old content must be in the .damaged file by the time add() returns: it
    // is read with no flush in between and compared byte for byte.
    void unreadableFileIsKeptAside()
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"events\": [ not json");
        f.close();
        Inbox inbox(path());
        QVERIFY(inbox.events().isEmpty());
        QCOMPARE(inbox.lastOpened(), Inbox::distantPast());
        inbox.add(event(QUuid::createUuid(), QStringLiteral("novo"), 0), std::nullopt);
        QFile aside(path() + QStringLiteral(".damaged"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray("{\"events\": [ not json"));
    }

    // Adds e0 to e100 with distinct tasks and texts, so none counts as a repeat. New events go in
    // at the front and the limit drops from the back: e100 is first, e0 is gone and e1 is last.
    void limitOfOneHundred()
    {
        Inbox inbox(path());
        for (int i = 0; i < 101; ++i)
            inbox.add(event(QUuid::createUuid(), QStringLiteral("e%1").arg(i), i), std::nullopt);
        QCOMPARE(inbox.events().size(), 100);
        QCOMPARE(inbox.events().first().text, QStringLiteral("e100"));
        QCOMPARE(inbox.events().last().text, QStringLiteral("e1"));
        inbox.flush();
        QCOMPARE(QJsonDocument::fromJson(fileBytes()).object().value("events").toArray().size(), 100);

        // A hand-edited file with more is cut to its first 100.
        QList<InboxEvent> many = inbox.events();
        many.append(event(QUuid::createUuid(), QStringLiteral("extra"), -5));
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Inbox::encode(many, t0));
        f.close();
        QCOMPARE(Inbox(path()).events().size(), 100);
        QCOMPARE(Inbox(path()).events().last().text, QStringLiteral("e1"));
    }

    // The edges of the repeat rule: the same task and text less than 10 seconds after the newest
    // event is swallowed, so a gap of 9 leaves 1 event and 10 leaves 2. In the third row the gap
    // is 1 second, but another event came in between, so all three stay. The gaps need their
    // decimal point, as a double column doesn't accept an int.
    void duplicates_data()
    {
        QTest::addColumn<double>("gap");
        QTest::addColumn<bool>("between");
        QTest::addColumn<int>("count");
        QTest::newRow("9 s apart") << 9.0 << false << 1;
        QTest::newRow("10 s apart") << 10.0 << false << 2;
        QTest::newRow("another event between") << 1.0 << true << 3;
    }

    void duplicates()
    {
        QFETCH(double, gap);
        QFETCH(bool, between);
        QFETCH(int, count);
        Inbox inbox(path());
        const QUuid task = QUuid::createUuid();
        inbox.add(event(task, QStringLiteral("Quer rodar make"), 0), std::nullopt);
        if (between)
            inbox.add(event(task, QStringLiteral("outra"), 0.5), std::nullopt);
        inbox.add(event(task, QStringLiteral("Quer rodar make"), gap), std::nullopt);
        QCOMPARE(inbox.events().size(), count);
    }

    // Covers three ways for an event to become read: it arrives for the task being viewed,
    // markSeen() names its task, or markAllRead() moves the lastOpened mark. Here a arrives read,
    // while b (another task) and c (no task) make 2 unread; markSeen(other) then leaves just c.
    void readMarks()
    {
        Inbox inbox(path());
        const QUuid viewed = QUuid::createUuid();
        const QUuid other = QUuid::createUuid();
        inbox.add(event(viewed, QStringLiteral("a"), 0), viewed);
        inbox.add(event(other, QStringLiteral("b"), 1), viewed);
        inbox.add(event(std::nullopt, QStringLiteral("c"), 2), viewed);
        QVERIFY(inbox.events().at(2).seen);
        QCOMPARE(inbox.unreadCount(), 2);

        inbox.markSeen(other);
        QCOMPARE(inbox.unreadCount(), 1);
        // Nothing left to mark: nothing written.
        inbox.flush();
        // The flush above let earlier changes reach the disk, so none of them can bring the file
        // back once it is removed.
        QFile::remove(path());
        inbox.markSeen(other);
        QVERIFY(!QFile::exists(path()));

        // An event dated in the future moves the read mark to its date.
        inbox.add(event(other, QStringLiteral("future"), 3600), std::nullopt);
        // The mark becomes the later of the given time and the newest event's date: 10 s against
        // 3600 s gives t0 + 3600 s. A mark at 10 s would lie before that event.
        inbox.markAllRead(t0.addSecs(10));
        QCOMPARE(inbox.lastOpened(), t0.addSecs(3600));
        QCOMPARE(inbox.unreadCount(), 0);
        inbox.markAllRead(t0); // earlier: nothing moves
        QCOMPARE(inbox.lastOpened(), t0.addSecs(3600));
        inbox.flush();
        QCOMPARE(Inbox(path()).lastOpened(), t0.addSecs(3600));
    }

    // A change is written by the inbox's writer, never by the caller, which
    // goes on at once even while the disk is slow; the changes made while a
    // write waits reach the file as one, the newest.
    void writesNeverHoldTheCaller()
    {
        QThreadPool writer;
        writer.setMaxThreadCount(1);
        QSemaphore held;
        QSemaphore release;
        // The writer's one thread busy, as with a disk that takes its time.
        writer.start([&] {
            held.release();
            release.acquire();
        });
        // Returns once the blocking job has the pool's single thread, so whatever the inbox queues
        // from here on has to wait behind it.
        held.acquire();
        const QUuid task = QUuid::createUuid();
        {
            Inbox inbox(path(), nullptr, &writer);
            // Let go on any way out, before the inbox waits for its writes.
            bool released = false;
            // Declared after the inbox, so destroyed before it. A failed QCOMPARE returns at once;
            // without this guard the inbox's destructor would then wait for a write stuck behind
            // the blocked job, and the run would hang. The flag keeps the normal path from
            // releasing twice.
            const auto letGo = qScopeGuard([&] {
                if (!released)
                    release.release();
            });
            for (int i = 0; i < 3; ++i)
                inbox.add(event(task, QStringLiteral("e%1").arg(i), i * 20), std::nullopt);
            inbox.markAllRead(t0.addSecs(30));
            QCOMPARE(inbox.events().size(), 3);
            QVERIFY(!QFile::exists(path()));
            released = true;
            release.release();
            inbox.flush();
            const QJsonObject top = QJsonDocument::fromJson(fileBytes()).object();
            QCOMPARE(top.value("events").toArray().size(), 3);
            // markAllRead was given 30 s, but e2 is dated 40 s, so the mark lands on 40.
            QCOMPARE(top.value("lastOpened").toDouble(), Inbox::toFileDate(t0.addSecs(40)));

            // The last change before the inbox goes is written too.
            inbox.add(event(task, QStringLiteral("e3"), 60), std::nullopt);
        }
        QCOMPARE(Inbox(path()).events().size(), 4);
    }

    // The flash kind alone doesn't settle the inbox kind: a done flash becomes finished or info,
    // and a blocked one ciFailed, comment or problem, depending on its text. Rewording a flash
    // where it is raised can therefore change its inbox kind. The finished and merged rows also
    // get new wording; the others keep their text.
    void flashMapping_data()
    {
        QTest::addColumn<int>("flash");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("inboxText");
        QTest::newRow("finished") << int(IslandFlash::Kind::done) << "Pronto · +3 \u22121" << "finished"
                                  << "Terminou · +3 \u22121";
        QTest::newRow("info") << int(IslandFlash::Kind::done) << "PR fechado: tarefa arquivada" << "info"
                              << "PR fechado: tarefa arquivada";
        QTest::newRow("merged") << int(IslandFlash::Kind::merged) << "PR juntado" << "merged" << "PR mergeado";
        QTest::newRow("pr") << int(IslandFlash::Kind::pr) << "PR aberto" << "pr" << "PR aberto";
        QTest::newRow("ci") << int(IslandFlash::Kind::blocked) << "CI falhou" << "ciFailed" << "CI falhou";
        QTest::newRow("comment") << int(IslandFlash::Kind::blocked) << "Comentário novo no PR" << "comment"
                                 << "Comentário novo no PR";
        QTest::newRow("problem") << int(IslandFlash::Kind::blocked) << "Testes falharam" << "problem"
                                 << "Testes falharam";
    }

    void flashMapping()
    {
        QFETCH(int, flash);
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, inboxText);
        const InboxEvent::Kind k = InboxEvent::flashKind(IslandFlash::Kind(flash), text);
        QCOMPARE(InboxEvent::kindName(k), kind);
        QCOMPARE(InboxEvent::flashText(text, k), inboxText);
    }

    // Under a minute, or in the future, reads "agora". Minutes are rounded down, so 3599 seconds
    // is 59 min. Seven hours back from 15:00 shows the clock, 08:00. A change of day outranks the
    // distance: 23:00 seen from 01:00 is just 2 hours back but reads "ontem 23:00".
    void when_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        const QTimeZone zone("America/Sao_Paulo");
        const QDateTime now(QDate(2026, 12, 16), QTime(15, 0, 0), zone);
        QTest::newRow("30 s") << now.addSecs(-30) << now << "agora";
        QTest::newRow("future") << now.addSecs(300) << now << "agora";
        QTest::newRow("60 s") << now.addSecs(-60) << now << "há 1 min";
        QTest::newRow("59 min 59 s") << now.addSecs(-3599) << now << "há 59 min";
        QTest::newRow("2 h") << now.addSecs(-7200) << now << "há 2 h";
        QTest::newRow("7 h") << now.addSecs(-7 * 3600) << now << "08:00";
        const QDateTime early(QDate(2026, 12, 16), QTime(1, 0, 0), zone);
        QTest::newRow("before midnight") << early.addSecs(-7200) << early << "ontem 23:00";
        QTest::newRow("three days") << now.addDays(-3).addSecs(-3600) << now << "13/12 14:00";
    }

    void when()
    {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        // The zone is passed in, so clock times and the change of day don't depend on the machine
        // running the test.
        QCOMPARE(InboxEvent::when(date, now, QTimeZone("America/Sao_Paulo")), text);
    }
};

// Runs on a QCoreApplication, as nothing here needs a window. The .moc include is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(InboxTest)
#include "tst_inbox.moc"
