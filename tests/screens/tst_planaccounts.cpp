// The plan accounts behind the sidebar's strips and the rail's rings: which
// profiles count, what each row says of its reading, rows that keep their
// place when usage is refreshed, and the small rules of the usage views
// (colours, geometry, spoken labels, hints, relative times, the two-row
// bars).

#include "store/StoreTestEnv.h"

#include "PlanUsage/PlanAccountsModel.h"
#include "PlanUsage/PlanUsageTexts.h"
#include "PlanUsage/UsageBarRowsModel.h"

#include "Store/Navigation.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace StoreTest;
using namespace Qt::StringLiterals;
using PlanUsageTexts::Tone;

// Tone travels through the QTest data table as a metatype: barTones_data() adds columns of it and
// barTones() fetches them back.
Q_DECLARE_METATYPE(PlanUsageTexts::Tone)

namespace {

const QDateTime kNow(QDate(2026, 6, 10), QTime(12, 0), QTimeZone::utc());

AgentProfile profile(AgentKind kind, const QString &name, bool enabled = true)
{
    AgentProfile p = AgentProfile::ofKind(kind);
    p.name = name;
    p.enabled = enabled;
    return p;
}

// Builds a reading taken two minutes before kNow, which is where the "há 2 minutos" texts come
// from. A window exists only when its percentage is given: a reset time without a percentage is
// dropped. Reset times are seconds from kNow, so a negative one is a window that has already
// renewed.
UsageInfo reading(std::optional<double> shortUsed, std::optional<qint64> shortResetIn, std::optional<double> weekUsed,
                  std::optional<qint64> weekResetIn)
{
    UsageInfo info;
    info.updated = kNow.addSecs(-120);
    // Leaves resetsAt unset when no time is given. That is a different case from a reset in the
    // past: the first still shows its percentage, the second counts as no reading.
    const auto w = [](double used, std::optional<qint64> in) {
        UsageWindow window;
        window.usedPercent = used;
        if (in)
            window.resetsAt = kNow.addSecs(*in);
        return window;
    };
    if (shortUsed)
        info.shortWindow = w(*shortUsed, shortResetIn);
    if (weekUsed)
        info.week = w(*weekUsed, weekResetIn);
    return info;
}

// Finds a role by the name QML uses. QHash::key() gives 0 for a name it doesn't hold, and 0 is
// Qt::DisplayRole, so a misspelt name reads the display role instead of failing here.
QVariant role(const QAbstractItemModel &m, int row, const char *name)
{
    const QHash<int, QByteArray> roles = m.roleNames();
    return m.data(m.index(row, 0), roles.key(name));
}

} // namespace

class PlanAccountsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        // The clock is pinned before the store is shared, so a model built in a test already works
        // out its paces and ages from kNow.
        store->clock = [] { return kNow; };
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        // The shared pointer is cleared first, so that it never points at a destroyed store.
        AppStore::setShared(nullptr);
        store.reset();
    }

    // Enabled Claude and Codex profiles count, in catalog order. A disabled one and the other four
    // kinds don't. Two profiles on the same config folder count as two accounts.
    void whichProfilesCount()
    {
        const AgentProfile a = profile(AgentKind::claude, u"Claude pessoal"_s);
        const AgentProfile off = profile(AgentKind::claude, u"Claude desligado"_s, false);
        const AgentProfile b = profile(AgentKind::codex, u"Codex"_s);
        AgentProfile sameFolder = profile(AgentKind::claude, u"Claude de novo"_s);
        sameFolder.configDir = a.configDir;
        QList<AgentProfile> all{a, off, b, sameFolder};
        // Each insert at 1 pushes the earlier ones along, so the kinds that don't count end up
        // between the first profile and the rest: eight profiles in all, of which three remain.
        // The filter therefore has to skip entries in the middle of the list and still keep the
        // order.
        for (AgentKind kind : {AgentKind::gemini, AgentKind::opencode, AgentKind::custom, AgentKind::shell})
            all.insert(1, profile(kind, label(kind)));
        store->catalog().setProfiles(all);

        QStringList names;
        for (const AgentProfile &p : store->planAccounts())
            names.append(p.name);
        QCOMPARE(names, (QStringList{u"Claude pessoal"_s, u"Codex"_s, u"Claude de novo"_s}));

        PlanAccountsModel model;
        // The tester follows the model's signals for as long as it lives and reports a broken
        // model rule as a failure of the running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.count(), 3);
        QCOMPARE(role(model, 1, "kind").toString(), u"codex"_s);
        // The id tells this row from row 0, which has the same kind and the same folder.
        QCOMPARE(role(model, 2, "profileId").toString(), IdText::of(sameFolder.id));

        // The model is already built here, so this also checks that it follows the catalog by
        // itself when the list becomes empty.
        store->catalog().setProfiles({});
        QCOMPARE(model.count(), 0);
    }

    // Each row gives a reading and everything the sidebar derives from it. percentText is the
    // higher of the two windows, the tone comes from the unrounded value, and a pace needs a
    // window with a reset time still ahead.
    void rowsSayWhatTheReadingSays_data()
    {
        QTest::addColumn<int>("kind");           // AgentKind
        QTest::addColumn<bool>("hasInfo");
        QTest::addColumn<UsageInfo>("info");
        QTest::addColumn<QString>("percentText");
        QTest::addColumn<int>("percentTone");
        // A double column has no empty value, so NaN stands for "no marker".
        QTest::addColumn<double>("marker");      // NaN: none
        QTest::addColumn<bool>("hasShortPace");
        QTest::addColumn<bool>("hasWeekPace");
        QTest::addColumn<bool>("showBars");
        QTest::addColumn<QString>("spoken");

        const int claude = int(AgentKind::claude);
        const int codex = int(AgentKind::codex);
        const double none = std::nan("");
        QTest::newRow("no reading, Claude") << claude << false << UsageInfo{} << u"–"_s << int(Tone::dim) << none << false
                                            << false << false << u"Conta: uso ainda não lido"_s;
        QTest::newRow("no reading, Codex") << codex << false << UsageInfo{} << u"–"_s << int(Tone::dim) << none << false
                                           << false << false << u"Conta: uso ainda não lido"_s;
        // Both windows are half over: 9000 of 18000 s and 302400 of 604800 s, hence the marker at
        // 0.5. The week is the higher one, and 84.6 is written as 85% but stays quiet, because the
        // tone looks at the value before rounding.
        QTest::newRow("both paces: the worse marks the bar")
            << claude << true << reading(41.6, 9000, 84.6, 302400) << u"85%"_s << int(Tone::quiet) << 0.5 << true << true
            << false << u"Conta: 42% em 5 h · 85% na semana (renova dom. 00:00)"_s;
        // The counterpart of the row above: the same "85%" text, but here the value itself reaches
        // 85 and turns to danger. With no week in the reading, the spoken label leaves that part
        // out.
        QTest::newRow("85 is red") << claude << true << reading(85, 9000, std::nullopt, std::nullopt) << u"85%"_s
                                   << int(Tone::danger) << 0.5 << true << false << false << u"Conta: 85% em 5 h"_s;
        // A rounded zero is still a reading: it shows "0%" in the quiet tone, not the dim dash of
        // an account that was never read.
        QTest::newRow("0.4 shows 0%") << codex << true << reading(0.4, 9000, std::nullopt, std::nullopt) << u"0%"_s
                                      << int(Tone::quiet) << 0.5 << true << false << false << u"Conta: 0% em 5 h"_s;
        // Without a reset time there is no telling how much of a window has passed, so neither
        // window has a pace. The row then falls back to plain bars.
        QTest::newRow("no reset times: bars, no marker")
            << claude << true << reading(30, std::nullopt, 12, std::nullopt) << u"30%"_s << int(Tone::quiet) << none
            << false << false << true << u"Conta: 30% em 5 h · 12% na semana"_s;
        // The text and the marker come from different windows here: 50% is the week, the higher
        // value, while 0.5 is the five-hour window, the one with a pace. One pace is enough to
        // keep showBars off.
        QTest::newRow("only the five-hour pace")
            << codex << true << reading(20, 9000, 50, std::nullopt) << u"50%"_s << int(Tone::quiet) << 0.5 << true
            << false << false << u"Conta: 20% em 5 h · 50% na semana"_s;
        // Both resets are behind kNow, by 60 s and by 1 s, so the 90 and 95 belong to windows that
        // are over and must not be shown as current use.
        QTest::newRow("both renewed: as without a reading")
            << claude << true << reading(90, -60, 95, -1) << u"–"_s << int(Tone::dim) << none << false << false << false
            << u"Conta: uso ainda não lido"_s;
    }

    void rowsSayWhatTheReadingSays()
    {
        QFETCH(int, kind);
        QFETCH(bool, hasInfo);
        QFETCH(UsageInfo, info);
        QFETCH(QString, percentText);
        QFETCH(int, percentTone);
        QFETCH(double, marker);
        QFETCH(bool, hasShortPace);
        QFETCH(bool, hasWeekPace);
        QFETCH(bool, showBars);
        QFETCH(QString, spoken);

        // The spoken label writes the renewal in local time, so the time zone is set to UTC for
        // "dom. 00:00" to hold on any machine. The guard puts the old value back even when a
        // QCOMPARE leaves the function early.
        const QByteArray tzBefore = qgetenv("TZ");
        qputenv("TZ", "UTC");
        const auto restore = qScopeGuard([&] { qputenv("TZ", tzBefore); });

        AgentProfile p = profile(AgentKind(kind), u"Conta"_s);
        p.plan = u"Max"_s;
        store->catalog().setProfiles({p});
        // Set before the model is built, so the row is right from its first read;
        // aRefreshKeepsTheRows() covers usage that arrives later.
        if (hasInfo)
            store->live().setUsage({{p.id, info}});
        PlanAccountsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.count(), 1);
        QCOMPARE(role(model, 0, "percentText").toString(), percentText);
        QCOMPARE(role(model, 0, "percentTone").toInt(), percentTone);
        // Whether there is a marker is compared first, and its value only when one is expected.
        const double m = role(model, 0, "marker").toDouble();
        QCOMPARE(std::isnan(m), std::isnan(marker));
        if (!std::isnan(marker))
            QCOMPARE(m, marker);
        QCOMPARE(role(model, 0, "hasShortPace").toBool(), hasShortPace);
        QCOMPARE(role(model, 0, "hasWeekPace").toBool(), hasWeekPace);
        QCOMPARE(role(model, 0, "showBars").toBool(), showBars);
        // hasReading goes with the dash and not with hasInfo: in the "both renewed" row a reading
        // was stored, yet the account counts as unread.
        QCOMPARE(role(model, 0, "hasReading").toBool(), percentText != u"–"_s);
        QCOMPARE(role(model, 0, "spokenLabel").toString(), spoken);
        // The hint depends on the kind alone and is filled in even for rows that do have a
        // reading.
        QCOMPARE(role(model, 0, "hint").toString(), PlanUsageTexts::noReadingHint(AgentKind(kind)));
        QCOMPARE(role(model, 0, "plan").toString(), u"Max"_s);
        // The age follows the stored reading, not its windows, so "both renewed" still says it was
        // updated two minutes ago.
        QCOMPARE(role(model, 0, "updatedText").toString(), hasInfo ? u"Atualizado há 2 minutos"_s : QString());
    }

    // A refreshed reading changes the row in place: the strip (and the
    // pointer resting on it) stays.
    void aRefreshKeepsTheRows()
    {
        const AgentProfile a = profile(AgentKind::claude, u"A"_s);
        const AgentProfile b = profile(AgentKind::codex, u"B"_s);
        store->catalog().setProfiles({a, b});
        PlanAccountsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spies start after the model has its two rows, so the first fill isn't counted.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        store->live().setUsage({{b.id, reading(10, 9000, 5, 90000)}});
        // One signal, for row 1: the other account still has no reading, and its row must not be
        // reported as changed.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(role(model, 1, "percentText").toString(), u"10%"_s);
        store->live().setUsage({{b.id, reading(11, 9000, 5, 90000)}, {a.id, reading(3, 9000, 1, 90000)}});
        // Both readings changed this time, and each row reports its own change: 1 + 2 = 3.
        QCOMPARE(changed.size(), 3);
        QVERIFY(inserted.isEmpty() && removed.isEmpty() && reset.isEmpty());

        // A profile switched off goes; the other row stays.
        AgentProfile off = a;
        off.enabled = false;
        store->catalog().setProfiles({off, b});
        // One row is taken out, with no rebuild of the list, and B moves up from row 1 to row 0.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(model.count(), 1);
        QCOMPARE(role(model, 0, "name").toString(), u"B"_s);
    }

    void openShowsTheAgentsScreen()
    {
        store->catalog().setProfiles({profile(AgentKind::claude, u"A"_s)});
        PlanAccountsModel model;
        QVERIFY(!store->navigation().showingAgents());
        model.open(0);
        QVERIFY(store->navigation().showingAgents());
    }

    // The steps are at 60 and 85, both inclusive. Bar and ring share them and differ below 60,
    // quiet against good; the strip and the block react at 85 alone.
    void barTones_data()
    {
        QTest::addColumn<double>("used");
        QTest::addColumn<Tone>("bar");
        QTest::addColumn<Tone>("ring");
        QTest::addColumn<Tone>("strip");
        QTest::addColumn<bool>("blockRed");

        QTest::newRow("0") << 0.0 << Tone::quiet << Tone::good << Tone::quiet << false;
        QTest::newRow("59.9") << 59.9 << Tone::quiet << Tone::good << Tone::quiet << false;
        QTest::newRow("60") << 60.0 << Tone::warn << Tone::warn << Tone::quiet << false;
        QTest::newRow("84.6") << 84.6 << Tone::warn << Tone::warn << Tone::quiet << false;
        // Would be written as 85% but is still below the step: the tones compare the exact value.
        QTest::newRow("84.99") << 84.99 << Tone::warn << Tone::warn << Tone::quiet << false;
        QTest::newRow("85") << 85.0 << Tone::danger << Tone::danger << Tone::danger << true;
        QTest::newRow("130") << 130.0 << Tone::danger << Tone::danger << Tone::danger << true;
    }

    void barTones()
    {
        QFETCH(double, used);
        QFETCH(Tone, bar);
        QFETCH(Tone, ring);
        QFETCH(Tone, strip);
        QFETCH(bool, blockRed);
        QCOMPARE(PlanUsageTexts::barTone(used), bar);
        QCOMPARE(PlanUsageTexts::ringTone(used), ring);
        QCOMPARE(PlanUsageTexts::stripTone(used), strip);
        QCOMPARE(PlanUsageTexts::blockDanger(used), blockRed);
    }

    // The fill is the used share of the width, kept between 5 and the full width: 10% of 28 is
    // 2.8, so the short bar shows 5. The marker's left edge is width × marker − 0.75, kept between
    // 0 and width − 1.5: half of 200 gives 99.25, and 0.999 gives 199.05, which is held at 198.5.
    void geometry_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("used");
        QTest::addColumn<double>("fill");
        QTest::addColumn<double>("marker");
        QTest::addColumn<double>("markerX");

        QTest::newRow("0: a dot, marker flush left") << 200.0 << 0.0 << 5.0 << 0.0 << 0.0;
        QTest::newRow("half") << 200.0 << 50.0 << 100.0 << 0.5 << 99.25;
        QTest::newRow("full: marker flush right") << 200.0 << 100.0 << 200.0 << 1.0 << 198.5;
        QTest::newRow("over: the whole track") << 200.0 << 130.0 << 200.0 << 0.999 << 198.5;
        QTest::newRow("below zero: a dot") << 200.0 << -10.0 << 5.0 << 0.002 << 0.0;
        QTest::newRow("short bar") << 28.0 << 10.0 << 5.0 << 0.25 << 6.25;
    }

    void geometry()
    {
        QFETCH(double, width);
        QFETCH(double, used);
        QFETCH(double, fill);
        QFETCH(double, marker);
        QFETCH(double, markerX);
        // The 5 is the least width of the fill, so that an account at zero still shows a dot.
        QCOMPARE(PlanUsageTexts::fillWidth(width, 5, used), fill);
        QCOMPARE(PlanUsageTexts::markerX(width, marker), markerX);
    }

    void ring()
    {
        QCOMPARE(PlanUsageTexts::ringFraction(42), 0.42);
        QCOMPARE(PlanUsageTexts::ringFraction(130), 1.0);
        // The fraction is capped at 1 but has no floor: a negative percentage comes through as a
        // negative fraction.
        QCOMPARE(PlanUsageTexts::ringFraction(-5), -0.05);
        QCOMPARE(PlanUsageTexts::stripPercent(std::nullopt), u"–"_s);
        QCOMPARE(PlanUsageTexts::stripTone(std::nullopt), Tone::dim);
        QCOMPARE(PlanUsageTexts::stripPercent(41.5), u"42%"_s);
    }

    void hints()
    {
        QCOMPARE(PlanUsageTexts::noReadingHint(AgentKind::claude), u"O uso aparece quando o Claude rodar numa tarefa do Varnel."_s);
        QCOMPARE(PlanUsageTexts::noReadingHint(AgentKind::codex), u"O uso aparece depois da primeira conversa com o Codex."_s);
    }

    // Units are cut, not rounded: 3599 s is still 59 minutes, and 5 h 59 s is 5 hours. A single
    // day, week, month or year back has a word of its own ("ontem", "semana passada") in place of
    // a number.
    void relativeTimes_data()
    {
        QTest::addColumn<qint64>("ago"); // seconds before now; negative: ahead
        QTest::addColumn<QString>("expected");

        QTest::newRow("now") << qint64(0) << u"agora"_s;
        QTest::newRow("1 s") << qint64(1) << u"há 1 segundo"_s;
        QTest::newRow("45 s") << qint64(45) << u"há 45 segundos"_s;
        QTest::newRow("1 min") << qint64(60) << u"há 1 minuto"_s;
        QTest::newRow("59 min") << qint64(3599) << u"há 59 minutos"_s;
        QTest::newRow("1 h") << qint64(3600) << u"há 1 hora"_s;
        QTest::newRow("5 h") << qint64(5 * 3600 + 59) << u"há 5 horas"_s;
        QTest::newRow("yesterday") << qint64(86400 + 3600) << u"ontem"_s;
        QTest::newRow("3 days") << qint64(3 * 86400) << u"há 3 dias"_s;
        QTest::newRow("last week") << qint64(8 * 86400) << u"semana passada"_s;
        QTest::newRow("3 weeks") << qint64(22 * 86400) << u"há 3 semanas"_s;
        QTest::newRow("last month") << qint64(40 * 86400) << u"mês passado"_s;
        QTest::newRow("5 months") << qint64(160 * 86400) << u"há 5 meses"_s;
        QTest::newRow("last year") << qint64(400 * 86400) << u"ano passado"_s;
        // Years of 366 days make 1098 days. The three years before kNow hold a leap day and so
        // last 1096 days; 3 × 365 would fall one day short of the third year.
        QTest::newRow("3 years") << qint64(3 * 366 * 86400) << u"há 3 anos"_s;
        QTest::newRow("ahead: a clock off") << qint64(-120) << u"em 2 minutos"_s;
        QTest::newRow("ahead a day") << qint64(-86400) << u"amanhã"_s;
    }

    void relativeTimes()
    {
        QFETCH(qint64, ago);
        QFETCH(QString, expected);
        // The sign turns here: an ago of -120 becomes a time two minutes after now, which reads
        // "em 2 minutos".
        QCOMPARE(PlanUsageTexts::relativeTime(kNow.addSecs(-ago), kNow), expected);
    }

    void barRows()
    {
        UsageBarRowsModel rows;
        // This model carries its own clock, pinned so that the marker, the tips and the age in the
        // tooltip are fixed.
        rows.clock = [] { return kNow; };
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rows.count(), 0);
        // An empty stack still says when it was read.
        QCOMPARE(rows.tooltip(), u"Uso do limite do plano, lido da própria CLI · atualizado agora"_s);

        rows.setInfo(reading(41.6, 9000, 12.5, std::nullopt));
        QCOMPARE(rows.count(), 2);
        QCOMPARE(role(rows, 0, "title").toString(), u"5 h"_s);
        QCOMPARE(role(rows, 0, "percentText").toString(), u"42%"_s);
        QCOMPARE(role(rows, 0, "marker").toDouble(), 0.5);
        QVERIFY(role(rows, 0, "resetText").toString().startsWith(u"renova hoje "_s));
        // Half of the five hours is gone and 41.6% is used: 50 − 41.6 = 8.4, written as 8 points
        // behind the time. The comparison stops before the forecast that follows.
        QVERIFY(role(rows, 0, "tip").toString().startsWith(u"8 pontos atrás do tempo · No ritmo de agora, "_s));
        QCOMPARE(role(rows, 1, "title").toString(), u"semana"_s);
        QCOMPARE(role(rows, 1, "percentText").toString(), u"13%"_s); // 12.5 rounds up
        QVERIFY(std::isnan(role(rows, 1, "marker").toDouble()));     // no pace: no marker
        QCOMPARE(role(rows, 1, "tip").toString(), QString());        // and no tooltip
        QCOMPARE(role(rows, 1, "resetText").toString(), QString());  // no reset column
        QCOMPARE(rows.tooltip(), u"Uso do limite do plano, lido da própria CLI · atualizado há 2 minutos"_s);

        // The five-hour window renewed a minute ago: only the week is shown.
        rows.setInfo(reading(90, -60, 20, 86400));
        // The new reading replaces the old one whole, and the week moves from row 1 to row 0: a
        // row number doesn't stand for a fixed window.
        QCOMPARE(rows.count(), 1);
        QCOMPARE(role(rows, 0, "title").toString(), u"semana"_s);
    }
};

// The models are tested without any window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(PlanAccountsTest)
#include "tst_planaccounts.moc"
