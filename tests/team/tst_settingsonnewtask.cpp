// What the project settings sheet saves reaches the next task made: the
// files copied into its copy, the copy's variables written to the file
// named, shared dependencies linked or not, and the budgets that stop its
// agent. The settings go in through the sheet's own draft and save, the
// task through the real task creation over a real repository.

#include "store/StoreTestEnv.h"
#include "support/FakeTerminals.h"
#include "support/TempGitRepo.h"

#include "Foundation/ShortId.h"
#include "Lifecycle/TaskCreation.h"
#include "SavedPrompts/ProjectSettingsDraft.h"
#include "Store/Navigation.h"
#include "Team/TaskBudgets.h"
#include "Team/TeamCopyPreparation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened yields a marker instead of empty bytes, so a comparison tells an
// absent file from an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    // Opening a file for writing does not create its folders, so the parents are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class SettingsOnNewTaskTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        isolateProcess();
        TempGitRepo::isolateGitConfiguration();
    }
    void init() { resetCase(); }

    // Each row fills one budget and leaves the other blank, so the decision asked at the end can
    // come only from the budget that row sets.
    void savedSettingsReachTheNextTask_data()
    {
        QTest::addColumn<bool>("shareDeps");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("thousandTokens");
        QTest::addColumn<QString>("budgetDetail");
        QTest::newRow("shared, a minutes budget") << true << u"1"_s << QString()
                                                  << u"1 min trabalhando (limite 1 min)"_s;
        QTest::newRow("not shared, a tokens budget") << false << QString() << u"2"_s << u"(limite "_s;
    }

    void savedSettingsReachTheNextTask()
    {
        QFETCH(bool, shareDeps);
        QFETCH(QString, minutes);
        QFETCH(QString, thousandTokens);
        QFETCH(QString, budgetDetail);

        TempGitRepo repo;
        repo.writeFile(".gitignore", "node_modules/\n");
        repo.commitAll("Regras");
        // Both files are written after the commit, so a plain checkout of the repository lacks
        // them; they can reach the task's copy only through the settings.
        writeAll(repo.filePath("node_modules/pacote/index.js"), "x");
        writeAll(repo.filePath("config/dev.json"), "{\"k\":1}");
        Project p;
        p.name = u"demo"_s;
        p.path = repo.path();
        FakeTerminals terminals;
        AppStore store;
        store.catalog().setProjects({p});
        TeamCopyPreparation copies(store);
        CopyPreparation::install(&copies);

        // The person's edits in the sheet, saved with "Salvar".
        ProjectSettingsDraft draft(&store);
        store.navigation().setEditingProjectID(p.id);
        draft.setCopyFiles(u"config/dev.json\n"_s);
        draft.setEnvLines(u"PORT={porta}\nAPP_ID=app_{id}"_s);
        // The surrounding spaces are deliberate: the file is later read as .env.dev, so the name
        // has to be trimmed on the way.
        draft.setEnvFile(u" .env.dev "_s);
        draft.setShareDeps(shareDeps);
        draft.setBudgetMinutes(minutes);
        draft.setBudgetTokens(thousandTokens);
        // The spy is connected before save() so that no emission is missed. The signal's first
        // argument tells whether saving worked.
        QSignalSpy saved(&draft, &ProjectSettingsDraft::saved);
        QVERIFY(draft.save());
        QVERIFY(saved.wait(10000));
        QVERIFY(saved.first().first().toBool());
        // The task is made from what the store holds after saving, not from p, which still lacks
        // the edits.
        const Project stored = *store.project(p.id);

        std::optional<TaskItem> made;
        QByteArray env;
        bool done = false;
        // The coroutine reaches its captures through this lambda object, so driver stays a named
        // local that outlives the run.
        auto driver = [&](AppStore *s) -> QCoro::Task<void> {
            made = co_await TaskCreation::makeTask(s, stored, u"Arruma o login"_s, AgentKind::shell,
                                                   std::nullopt, QString(), std::nullopt, std::nullopt, false);
            // The path is copied into the closure, so the read does not depend on made.
            auto look = [w = made->worktree] { return readAll(w + "/.env.dev"); };
            env = co_await s->runGit(std::move(look));
            done = true;
        };
        auto task = driver(&store);
        // Waiting here keeps the event loop turning so the coroutine can resume. As done is set
        // last, made and env are filled once it is true.
        QTRY_VERIFY_WITH_TIMEOUT(done, 120000);

        QVERIFY(made && made->port);
        const QString w = made->worktree;
        QCOMPARE(QFileInfo(w + "/node_modules").isSymLink(), shareDeps);
        QCOMPARE(readAll(w + "/config/dev.json"), QByteArray("{\"k\":1}"));
        // With port 5001 and short id ab12, the lines after the header are PORT=5001 and
        // APP_ID=app_ab12.
        QCOMPARE(env, ("# Varnel (cópia " + shortTaskId(made->id) + ")\nPORT=" + QString::number(*made->port)
                       + "\nAPP_ID=app_" + shortTaskId(made->id) + "\n")
                          .toUtf8());
        QVERIFY(!QFileInfo::exists(w + "/.env.local"));

        // The agent works past the budget: the next tick stops it and asks.
        store.update(made->id, [](TaskItem &t) {
            t.status = TaskStatus::running;
            // The tokens field is in thousands, so "2" means 2000: reaching the limit exactly is
            // enough to stop the agent.
            t.tokens = 2000;
        });
        // One second short of the 60 in a one-minute budget, leaving the single check below to
        // bring the first row to its limit.
        TaskBudgets::tally(store).workSeconds[made->id] = 59;
        TaskBudgets::checkBudgets(store);
        QList<Decision> asked;
        for (const Decision &d : store.live().decisions())
            if (d.kind == Decision::Kind::budget && d.taskID == made->id)
                asked.append(d);
        // Exactly one decision is expected; a mismatch returns here, so first() below never meets
        // an empty list.
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().detail.value_or(QString()).contains(budgetDetail),
                 qPrintable(asked.first().detail.value_or(QString())));
    }
};

QTEST_GUILESS_MAIN(SettingsOnNewTaskTest)
#include "tst_settingsonnewtask.moc"
