#include <QtTest>

#include "AppServices.h"
#include "Foundation/Paths.h"
#include "Store/AppStore.h"
#include "Store/PersistedState.h"
#include "Terminal/TerminalManager.h"

#include <QSaveFile>

// The app's start-up puts the scripts the agents run into the data folder,
// and plan usage saved by the status line reaches the store.
class StartupScriptsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root{QStringLiteral("/tmp/vss-XXXXXX")};

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_root.isValid());
        const QString home = m_root.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        qputenv("HOME", home.toUtf8());
        qputenv("VARNEL_HOME", m_root.filePath(QStringLiteral("data")).toUtf8());
        qunsetenv("VARNEL_DEMO");
        Paths::ensure();
    }

    void scriptsWrittenAndUsageRead()
    {
        // A Claude account the app knows (so no detection runs), whose
        // status line saved a document earlier.
        AgentProfile claude = AgentProfile::ofKind(AgentKind::claude);
        claude.name = QStringLiteral("Claude Code");
        PersistedState state;
        state.profiles = {claude};
        QSaveFile f(Paths::state());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(state.encode());
        QVERIFY(f.commit());
        QVERIFY(QDir().mkpath(QDir(Paths::root()).filePath(QStringLiteral("usage"))));
        QFile saved(QDir(Paths::root()).filePath(QStringLiteral("usage/claude-default.json")));
        QVERIFY(saved.open(QIODevice::WriteOnly));
        saved.write(R"({"rate_limits":{"five_hour":{"used_percentage":41.6},"seven_day":{"used_percentage":3}}})");
        saved.close();

        AppStore store;
        TerminalManager terminals;
        AppServices services(store, terminals);
        store.start(false);

        const QFileInfo statusLine(QDir(Paths::root()).filePath(QStringLiteral("statusline.sh")));
        QVERIFY(statusLine.isFile());
        QVERIFY(statusLine.permissions() & QFileDevice::ExeOwner);
        // Hook scripts are each task's own, written with its copy: a fresh
        // data folder gets no shared one.
        QVERIFY(!QFileInfo::exists(Paths::hookScript()));

        QTRY_VERIFY_WITH_TIMEOUT(store.live().usage().contains(claude.id), 10000);
        const UsageInfo usage = store.live().usage().value(claude.id);
        QVERIFY(usage.shortWindow);
        QCOMPARE(usage.shortWindow->usedPercent, 41.6);
        QCOMPARE(usage.week->usedPercent, 3.0);
    }
};

QTEST_MAIN(StartupScriptsTest)
#include "tst_startupscripts.moc"
