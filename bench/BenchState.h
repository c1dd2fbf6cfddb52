/*
 * Builds tasks whose texts, dates and steps come from their number, and saves them through an
 * AppStore, so the file has the form the store itself writes. write() puts the tasks, their
 * project and one agent profile into a temporary store, then saves and waits. Callers get nothing
 * back: the result is the state on disk.
 */
#pragma once

// The state the start-up and window benches load: one project with 2,000
// tasks of 20 steps each, as a long-used installation has.

#include "Foundation/Paths.h"
#include "Store/AppStore.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace BenchState {

inline constexpr int taskCount = 2000;

inline TaskItem makeTask(const QUuid &projectID, int n)
{
    TaskItem t;
    t.projectID = projectID;
    t.title = QStringLiteral("Implementar o cupom de desconto no checkout %1").arg(n);
    // Agent and status vary independently: task 12 is codex in review, task 4 claude in review,
    // task 3 codex and idle.
    t.agent = n % 3 == 0 ? AgentKind::codex : AgentKind::claude;
    t.branch = QStringLiteral("varnel/cupom-no-checkout-%1").arg(n);
    t.worktree = QStringLiteral("/home/ana/.varnel/worktrees/loja/cupom-no-checkout-%1").arg(n);
    t.baseCommit = QStringLiteral("4f0c2a9d8e7b6a5f4e3d2c1b0a9f8e7d6c5b4a39");
    t.status = n % 4 == 0 ? TaskStatus::review : TaskStatus::idle;
    t.lastMessage = QStringLiteral("Pronto: o cupom é validado no servidor e o total é recalculado.");
    t.launched = true;
    t.tokens = 182345 + n;
    t.createdAt = QDateTime(QDate(2026, 11, 2), QTime(9, 30, 0), Qt::UTC).addSecs(n * 60);
    for (int i = 1; i <= 20; ++i) {
        Turn turn;
        turn.index = i;
        // Forty hex digits, padded with zeros like a git hash. Step 2 of task 3 gets 302 (12e) and
        // its parent 301 (12d), the commit of step 1, so the steps form a chain. With 20 steps to
        // a task, the factor of 100 keeps tasks from sharing commits.
        turn.commit = QStringLiteral("%1").arg(n * 100 + i, 40, 16, QLatin1Char('0'));
        turn.parent = QStringLiteral("%1").arg(n * 100 + i - 1, 40, 16, QLatin1Char('0'));
        turn.date = t.createdAt.addSecs(i * 300);
        turn.prompt = QStringLiteral("Ajuste a validação do cupom para aceitar letras minúsculas (%1)").arg(i);
        turn.summary = QStringLiteral("Normalizei o código do cupom e acrescentei testes para os casos-limite.");
        turn.added = 12 + i;
        turn.deleted = 3 + i % 5;
        turn.files = 2 + i % 3;
        t.turns.append(turn);
    }
    return t;
}

// Writes the state file into the data folder (VARNEL_HOME must already
// point at a scratch folder): `generated` tasks of makeTask, then `extra`.
inline void write(const QList<TaskItem> &extra = {}, int generated = taskCount)
{
    AppStore writer;
    Project project;
    project.name = QStringLiteral("loja");
    project.path = QStringLiteral("/home/ana/loja");
    QList<TaskItem> tasks;
    tasks.reserve(generated + extra.size());
    for (int n = 0; n < generated; ++n)
        tasks.append(makeTask(project.id, n));
    // Taken by copy, because the list is const and each task must be moved to the project made
    // here, whatever project it named before.
    for (TaskItem t : extra) {
        t.projectID = project.id;
        tasks.append(t);
    }
    AgentProfile profile;
    profile.name = QStringLiteral("Claude Code");
    profile.kind = AgentKind::claude;
    writer.catalog().setProjects({project});
    writer.catalog().setProfiles({profile});
    writer.setTasks(tasks);
    Paths::ensure();
    writer.save();
    // The store is local, so the writes are waited for before it goes and before a caller starts
    // to load the state.
    writer.waitForWrites();
}

} // namespace BenchState
