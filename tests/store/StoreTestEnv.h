#pragma once

// What every store test program shares: one private data folder and one
// private settings folder per test program (the data folder is fixed for the
// life of a process), emptied before every test case, and a recorder that
// stands in for the services around the store.

#include "support/FakeStoreServices.h"
#include "Store/AppStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace StoreTest {

inline QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString home() { return scratch().filePath(QStringLiteral("home")); }

// Call first thing in initTestCase(), before anything reads the settings or
// the data folder.
inline void isolateProcess()
{
    QDir().mkpath(home());
    QDir().mkpath(scratch().filePath(QStringLiteral("config")));
    qputenv("VARNEL_HOME", home().toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch().filePath(QStringLiteral("config")).toUtf8());
    qunsetenv("VARNEL_DEMO");
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelTests"));
    QCoreApplication::setApplicationName(QStringLiteral("store"));
}

// Call in init(): an empty data folder and no settings.
inline void resetCase()
{
    QDir dir(home());
    dir.removeRecursively();
    QDir().mkpath(home());
    QSettings settings;
    settings.clear();
    settings.sync();
}

inline QString statePath() { return QDir(home()).filePath(QStringLiteral("state.json")); }

// Records what the store asked of its neighbouring services (with a
// FakeTerminals whose `log` is `calls`, the terminals too, in order).
struct Recorder
{
    QList<std::pair<ChimeKind, bool>> chimes;
    QList<Decision> requested;
    QList<QString> requestedAgents;
    QList<std::optional<QUuid>> requestedViewing;
    QList<QList<QUuid>> resolved;
    QList<std::tuple<QUuid, QString, QString>> finished; // task, agent, text
    QList<IslandFlash> flashed;
    QStringList calls;
    bool firstMerge = true;

    void install(AppStore &store)
    {
        FakeStoreServices &s = fakeAlerts(store);
        fakeBrowsers(store);
        fakeLooks(store);
        s.playChime = [this](ChimeKind k, bool enabled, QDateTime) { chimes.append({k, enabled}); };
        s.notifyRequested = [this](const Decision &d, const std::optional<TaskItem> &,
                                   const QString &agent, std::optional<QUuid> viewing) {
            requested.append(d);
            requestedAgents.append(agent);
            requestedViewing.append(viewing);
        };
        s.notifyResolved = [this](const QList<QUuid> &ids) { resolved.append(ids); };
        s.notifyFlashed = [this](const IslandFlash &f, const std::optional<TaskItem> &,
                                 const QString &, std::optional<QUuid>) { flashed.append(f); };
        s.claimFirstMerge = [this](QDateTime) {
            const bool first = firstMerge;
            firstMerge = false;
            return first;
        };
        s.stopPreview = [this](QUuid id) { calls.append(QStringLiteral("preview ") + id.toString()); };
        s.closeBrowserTask = [this](QUuid id) {
            calls.append(QStringLiteral("browser ") + id.toString());
        };
        s.reloadWallpaper = [this] { calls.append(QStringLiteral("wallpaper")); };
    }
};

inline TaskItem makeTask(const QUuid &project, const QString &title,
                         TaskStatus status = TaskStatus::idle)
{
    TaskItem t;
    t.id = QUuid::createUuid();
    t.projectID = project;
    t.title = title;
    t.agent = AgentKind::claude;
    t.worktree = QStringLiteral("/tmp/varnel-test/") + title;
    t.branch = QStringLiteral("varnel/") + title;
    t.status = status;
    t.createdAt = QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9), Qt::UTC);
    return t;
}

inline Project makeProject(const QString &name)
{
    Project p;
    p.id = QUuid::createUuid();
    p.name = name;
    p.path = QStringLiteral("/tmp/varnel-test/") + name;
    return p;
}

inline Turn makeTurn(qint64 index, qint64 added, qint64 deleted)
{
    Turn turn;
    turn.index = index;
    turn.commit = QStringLiteral("%1").arg(index, 40, 10, QLatin1Char('a'));
    turn.added = added;
    turn.deleted = deleted;
    turn.files = 1;
    turn.date = QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9), Qt::UTC);
    return turn;
}

} // namespace StoreTest
