#pragma once

// A data folder and settings of the test process's own, and a task copy
// (a real worktree of a real repository) to take steps of.

#include "support/TempGitRepo.h"

#include "Model/TaskItem.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace StepsTest {

// Call first in initTestCase(): VARNEL_HOME, XDG_CONFIG_HOME and the git
// configuration point into a temporary folder of this process.
void isolateProcess();

// The data folder of this process.
QString home();

struct TaskCopy
{
    std::unique_ptr<TempGitRepo> repo;
    TaskItem task;

    // A repository with a first commit and a task copy of it made the way
    // the app makes them.
    static TaskCopy make(const QString &title = QStringLiteral("Tarefa de teste"));

    QString file(const QString &relative) const { return task.worktree + QLatin1Char('/') + relative; }
    void write(const QString &relative, const QByteArray &content) const;
    QByteArray read(const QString &relative) const;
    // git in the task copy.
    QString git(const QStringList &args) const { return repo->git(args, task.worktree); }
};

} // namespace StepsTest
