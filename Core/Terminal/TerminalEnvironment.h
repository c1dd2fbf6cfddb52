#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The environment and the shell of a task terminal: the application's own
// environment without the variables that would make an agent believe it runs
// inside another agent or task, the terminal defaults, the launch variables on
// top and the tool folder first on the search path.
struct TerminalEnvironment {
    QStringList entries; // "NAME=value"
    QString shell;

    static TerminalEnvironment build(const QProcessEnvironment &application, const QMap<QString, QString> &launch,
                                     const QString &toolFolder);
};
