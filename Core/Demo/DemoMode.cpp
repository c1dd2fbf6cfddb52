/*
 * Owns one run of the demonstration at a time: its clock, its story and its sample folder.
 * Starting builds them in that order of need, with the story holding the clock by reference, and
 * stopping takes them down in reverse before it clears the store. Sample records are recognised by
 * their isDemo mark, and what merely points to them is found through their ids. The object
 * registers itself as the store's demonstration service and withdraws when destroyed.
 */
#include "Demo/DemoMode.h"

#include "Demo/DemoClock.h"
#include "Demo/DemoScript.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Terminal/Terminals.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QStandardPaths>

DemoMode::DemoMode(AppStore &store, ClockMaker clocks, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_clocks(std::move(clocks))
{
    if (!m_clocks)
        m_clocks = [] { return DemoClock::timer(); };
    store.services().demo.install(this, this);
    // At quit the store is still whole: the records go, and the folder.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DemoMode::stopDemo);
}

DemoMode::~DemoMode()
{
    // The store may be going too: only the story and the folder end here.
    m_script.reset();
    // The story refers to the clock, so the clock must outlive it.
    m_clock.reset();
    m_folder.reset();
    // Another service may have been installed since; only this object's own registration is
    // withdrawn.
    if (m_store && &m_store->services().demo.get() == this)
        m_store->services().demo.install(nullptr);
}

QString DemoMode::folderBase()
{
    // The runtime folder is the user's own (0700) and is emptied at logout.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return base;
}

QString DemoMode::folder() const
{
    return m_folder ? m_folder->path() : QString();
}

void DemoMode::startDemo()
{
    // Clears an earlier run first, so sample records never pile up when the demonstration is
    // started twice.
    stopDemo();
    if (!m_store)
        return;
    m_store->live().setDemoRunning(true);

    const QString base = folderBase();
    // QTemporaryDir does not create missing parent folders, so the base must exist beforehand.
    QDir().mkpath(base);
    // Made with mode 0700 under a random name; a folder that cannot be
    // made is no fault: nothing reads or writes it.
    m_folder = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("varnel-demo-XXXXXX")));
    // The story gets an empty path when the folder could not be made.
    const QString path = m_folder->isValid() ? m_folder->path() : QString();

    m_clock = m_clocks();
    m_script = std::make_unique<DemoScript>(*m_store, *m_clock, path);
    m_script->start();
}

void DemoMode::stopDemo()
{
    // Cancelled before anything is removed, so the story does not go on adding to records that are
    // being cleared.
    if (m_script)
        m_script->cancel();
    m_script.reset();
    m_clock.reset();
    m_folder.reset();
    // With the store already gone there are no records to clear, but the story and folder have
    // still ended above.
    if (!m_store)
        return;
    AppStore &store = *m_store;

    // The ids are collected while the tasks still exist; terminals, decisions, flash, times and
    // selection are all matched against them below.
    QSet<QUuid> tasks;
    for (const TaskItem &t : store.tasks()) {
        if (t.isDemo())
            tasks.insert(t.id);
    }
    for (const QUuid &id : tasks)
        Terminals::current().close(id);

    const QList<Decision> &decisions = store.live().decisions();
    // Looked up first, so the list is not edited when no decision belongs to a sample task.
    if (std::any_of(decisions.begin(), decisions.end(), [&](const Decision &d) { return tasks.contains(d.taskID); })) {
        store.live().editDecisions([&](QList<Decision> &list) {
            list.removeIf([&](const Decision &d) { return tasks.contains(d.taskID); });
        });
    }
    if (const std::optional<IslandFlash> &flash = store.live().flash(); flash && tasks.contains(flash->taskID))
        store.live().setFlash(std::nullopt);
    // Edited as copies and set back whole, which keeps the entries of the user's own tasks.
    IdDateMap running = store.live().runningSince();
    IdTextMap activity = store.live().activity();
    for (const QUuid &id : tasks) {
        running.remove(id);
        activity.remove(id);
    }
    store.live().setRunningSince(running);
    store.live().setActivity(activity);
    if (!tasks.isEmpty())
        store.editTasks([](QList<TaskItem> &list) { list.removeIf([](const TaskItem &t) { return t.isDemo(); }); });
    // The selection is dropped only if it points to a removed task; one on a real task stays.
    if (const std::optional<QUuid> selected = store.navigation().selectedTaskID(); selected && tasks.contains(*selected))
        store.navigation().setSelectedTaskID(std::nullopt);

    QSet<QUuid> projects;
    for (const Project &p : store.catalog().projects()) {
        if (p.isDemo())
            projects.insert(p.id);
    }
    if (!projects.isEmpty()) {
        store.catalog().editProjects([](QList<Project> &list) { list.removeIf([](const Project &p) { return p.isDemo(); }); });
        if (const std::optional<QUuid> selected = store.catalog().selectedProjectID(); selected && projects.contains(*selected)) {
            const QList<Project> &left = store.catalog().projects();
            // Falls back to the first project left, or to no selection when the samples were the
            // only ones.
            store.catalog().setSelectedProjectID(left.isEmpty() ? std::nullopt : std::optional<QUuid>(left.first().id));
        }
    }
    // Comes last, so the store counts as running the demonstration until its records are gone.
    store.live().setDemoRunning(false);
}
