// The agents' own list ("varnel agents") with each account's plan usage, as
// the app wires it: the summary of the live windows, nothing for an account
// without a reading or whose windows have renewed.

#include "support/BridgeRun.h"

#include "App/AppUsageTexts.h"
#include "Channels/BridgeCommands.h"
#include "Store/AppStore.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Drives the agents command through the bridge against a store whose clock is frozen, so every
// renewal time is fixed relative to one instant. Three accounts cover the cases: one with live
// windows, one with no reading at all and one whose only window has already renewed.
class UsageTextsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase() { qputenv("VARNEL_HOME", m_home.path().toUtf8()); }

    void rosterShowsThePlanUsage()
    {
        // The renewal time is checked as literal text, so the zone is pinned: 12:00 UTC plus six
        // hours must read 18:00, still the same day, hence "hoje".
        qputenv("TZ", "UTC");
        const QDateTime now(QDate(2026, 6, 10), QTime(12, 0), QTimeZone::utc());
        AppStore store;
        store.clock = [now] { return now; };
        AgentProfile claude = AgentProfile::ofKind(AgentKind::claude);
        claude.name = u"Claude"_s;
        AgentProfile codex = AgentProfile::ofKind(AgentKind::codex);
        codex.name = u"Codex"_s;
        AgentProfile spent = AgentProfile::ofKind(AgentKind::codex);
        spent.name = u"Codex velho"_s;
        for (AgentProfile *p : {&claude, &codex, &spent})
            p->enabled = true;
        store.catalog().setProfiles({claude, codex, spent});
        UsageInfo reading;
        reading.shortWindow = UsageWindow{41.6, now.addSecs(3600)};
        reading.week = UsageWindow{12.5, now.addSecs(6 * 3600)};
        UsageInfo renewed;
        // Renewed a minute before the store's clock, so its 99% is stale and must not be shown.
        renewed.shortWindow = UsageWindow{99, now.addSecs(-60)};
        store.live().setUsage({{claude.id, reading}, {spent.id, renewed}});

        CommandServices services;
        services.usage = &AppUsageTexts::shared();
        BridgeCommands commands(store, services);
        const QStringList lines = runCommand(commands, u"agents"_s, {}, std::nullopt).text.split(u'\n');
        QCOMPARE(lines.size(), 3);
        // Percentages are rounded to whole numbers: 41.6 gives 42 and 12.5 gives 13. The renewal
        // shown is the week's, at 18:00, not the short window's at 13:00.
        QVERIFY2(lines.at(0).endsWith(u" · limite do plano usado: 42% em 5 h · 13% na semana (renova hoje 18:00)"_s),
                 qPrintable(lines.at(0)));
        QVERIFY2(!lines.at(1).contains(u"limite do plano"_s), qPrintable(lines.at(1)));
        QVERIFY2(!lines.at(2).contains(u"limite do plano"_s), qPrintable(lines.at(2)));
        qunsetenv("TZ");
    }
};

QTEST_GUILESS_MAIN(UsageTextsTest)
#include "tst_usagetexts.moc"
