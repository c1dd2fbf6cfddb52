// Sounds that never pile up, the first merge of the day, and the answered
// banner's words.

#include "Attention/Celebration.h"
#include "Attention/Chime.h"
#include "Attention/DecisionAnswer.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The sound tests swap the chime's player for one that takes notes, and pass the time in with each
// call, so nothing is heard and nothing waits. The merge test keeps its settings in a temporary
// folder.
class SoundsTest : public QObject
{
    Q_OBJECT

    const QDateTime t0 = QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0), Qt::UTC);
    QDateTime at(double s) const { return t0.addMSecs(qint64(s * 1000)); }

    // Both lists grow together: the same index is the same call.
    struct Played
    {
        QList<QUrl> sounds;
        QList<double> volumes;
    };

    // The player keeps a reference to played, which must therefore outlive the returned chime;
    // callers declare it first.
    static Chime recording(Played &played)
    {
        Chime chime;
        chime.player = [&played](const QUrl &sound, double volume) {
            played.sounds.append(sound);
            played.volumes.append(volume);
        };
        return chime;
    }

private Q_SLOTS:
    void soundsOffPlayNothingAndRecordNothing()
    {
        Played played;
        Chime chime = recording(played);
        // The false means sounds are off. Had this call been recorded, the check 0.1 s later would
        // be refused, as two attention sounds 1 s apart are.
        chime.play(ChimeKind::attention, false, at(0));
        QVERIFY(played.sounds.isEmpty());
        // Nothing was recorded: turning sounds on plays at once.
        QVERIFY(chime.shouldPlay(ChimeKind::attention, true, at(0.1)));
    }

    // The first sound plays in every row, since the chime is new; a count of 1 means the second
    // was dropped.
    void spacing_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("count");
        const int done = int(ChimeKind::done), attention = int(ChimeKind::attention),
                  step = int(ChimeKind::step);
        QTest::newRow("attention 1 s apart") << attention << attention << 1.0 << 1;
        // Exactly 1.5 s is already far enough apart.
        QTest::newRow("attention 1.5 s apart") << attention << attention << 1.5 << 2;
        // Order matters: a step 1 s after done is dropped, while done plays only 0.2 s after a
        // step.
        QTest::newRow("step right after done") << done << step << 1.0 << 1;
        QTest::newRow("done right after step") << step << done << 0.2 << 2;
        QTest::newRow("attention right after done") << done << attention << 0.1 << 2;
    }

    void spacing()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(double, gap);
        QFETCH(int, count);
        Played played;
        Chime chime = recording(played);
        chime.play(ChimeKind(first), true, at(0));
        chime.play(ChimeKind(second), true, at(gap));
        QCOMPARE(played.sounds.size(), count);
    }

    void shippedSoundsExist()
    {
        for (ChimeKind k : {ChimeKind::done, ChimeKind::attention, ChimeKind::step}) {
            const QUrl url = Chime::sound(k);
            // QFile does not open qrc: URLs, so the path is turned into resource form: "/x.wav"
            // becomes ":/x.wav".
            QFile f(QLatin1Char(':') + url.path());
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(url.toString()));
            // WAV files begin with these four bytes, so this also catches a resource holding
            // something else.
            QCOMPARE(f.read(4), QByteArray("RIFF"));
        }
        QCOMPARE(Chime::volume(ChimeKind::step), 0.10);
        QCOMPARE(Chime::volume(ChimeKind::done), 0.22);
    }

    void newRequest()
    {
        const QUuid task = QUuid::createUuid();
        const Decision a = Decision::make(task, QStringLiteral("a"), Decision::Kind::permission, t0);
        const Decision b = Decision::make(task, QStringLiteral("b"), Decision::Kind::trust, t0);
        const Decision c = Decision::make(task, QStringLiteral("c"), Decision::Kind::budget, t0);
        // Earlier decisions first, current ones second. Only a decision missing from the earlier
        // list counts as new; one that left, or a change of order, does not.
        QVERIFY(!Chime::isNewRequest({a, b}, {b}));
        QVERIFY(!Chime::isNewRequest({a, b}, {b, a}));
        QVERIFY(Chime::isNewRequest({a, b}, {c}));
        QVERIFY(Chime::isNewRequest({}, {a}));
    }

    void firstMergeOfTheDay()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        // São Paulo is three hours behind UTC, so 23:30 there is already 02:30 on the 16th in UTC.
        // A day key taken from the UTC date would be a day ahead.
        const QTimeZone zone("America/Sao_Paulo");
        // 23:30 local on the 15th, then 00:10 local on the 16th.
        const QDateTime evening(QDate(2026, 12, 15), QTime(23, 30), zone);
        QCOMPARE(Celebration::dayKey(evening, zone), QStringLiteral("2026-12-15"));
        // Claiming both asks and records: it returns true and stores the day, so the next call on
        // that day gets false.
        QVERIFY(Celebration::claimFirstMerge(evening, settings, zone));
        QCOMPARE(settings.value(QLatin1String(Celebration::lastMergeDayKey)).toString(),
                 QStringLiteral("2026-12-15"));
        QVERIFY(!Celebration::claimFirstMerge(evening.addSecs(60), settings, zone));
        // 40 minutes after 23:30 is 00:10 on the 16th. The calendar day counts, not 24 hours since
        // the last claim.
        QVERIFY(Celebration::claimFirstMerge(evening.addSecs(40 * 60), settings, zone));
        QCOMPARE(settings.value(QLatin1String(Celebration::lastMergeDayKey)).toString(),
                 QStringLiteral("2026-12-16"));
    }

    void doneTitles_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("done");
        QTest::newRow("allow") << "Permitir" << "Permitido";
        QTest::newRow("deny") << "Negar" << "Negado";
        QTest::newRow("trust") << "Confiar" << "Confiado";
        QTest::newRow("stop") << "Parar" << "Parado";
        QTest::newRow("continue") << "Continuar" << "Continuando";
        // Words without a done form come back unchanged. The match is case-sensitive, so "negar"
        // stays as it is while "Negar" becomes "Negado".
        QTest::newRow("no") << "Não" << "Não";
        QTest::newRow("lower case") << "negar" << "negar";
    }

    void doneTitles()
    {
        QFETCH(QString, button);
        QFETCH(QString, done);
        QCOMPARE(DecisionAnswer::doneTitle(button), done);
    }
};

QTEST_GUILESS_MAIN(SoundsTest)
#include "tst_sounds.moc"
