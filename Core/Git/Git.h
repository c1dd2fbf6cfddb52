#pragma once

#include "Foundation/ProcessRunner.h"
#include "Git/SafeGitConfig.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Runs git for the whole app. Every call gets "-c core.quotePath=false" (accented
// file names print as they are), GIT_TERMINAL_PROMPT=0 (git fails instead of
// waiting for a password nobody can type), the settings of SafeGitConfig (no
// program named by the repository's own settings runs) and a time-out of 300
// seconds: a command (or a hook it runs) still going then is stopped with
// everything it started, and the call fails, so the one git queue moves on.
// In a task copy, git runs only while the copy's ".git" is still the pointer
// the app made (TaskCopyCheck), with the copy's admin folder named.
class Git
{
public:
    Git() = delete;

    using Environment = ProcessRunner::Environment;
    using Hooks = SafeGitConfig::Hooks;

    // A git command as it is started: its arguments after the program, and
    // its whole environment.
    struct Invocation
    {
        QStringList arguments;
        Environment environment;
        // The git command's name, for error texts.
        QString command;
        // What git reads on its standard input (none: nothing).
        std::optional<QByteArray> input;
    };

    // What the configuration of a folder holds of the settings that run
    // programs, read once (one git program) for several commands of one
    // piece of work in that folder, moments apart. A command given these
    // settings still checks a task copy first, and reads the settings
    // afresh when they were read for another folder or its environment
    // changes which configuration git reads.
    struct Settings
    {
        QString folder;
        QStringList gitDirArguments;
        QList<SafeGitConfig::Found> found;
    };

    static constexpr double timeoutSeconds = 300;

    // The time-out in force (timeoutSeconds unless replaced).
    static double timeout();
    // Replaces the time-out (0 or less restores the default). For tests.
    static void setTimeout(double seconds);

    // Runs one git command in the folder `in` with `env` over the app's own
    // environment, and returns its standard output (UTF-8, untrimmed). Throws
    // GitError when git ends with a non-zero status ("git <command>: <git's
    // error text>", or "git <command>: falhou (código <status>)" when git said
    // nothing), when it ran into the time-out (whatever status it then ended
    // with) and when git cannot be started at all. Blocks: call it on a
    // worker, never on the GUI thread. No hook runs.
    static QString run(const QStringList &arguments, const QString &in, const Environment &env = {});
    // The same, running the person's hooks with Hooks::person.
    static QString run(const QStringList &arguments, const QString &in, const Environment &env, Hooks hooks);

    // Runs a command prepare() made, in the folder it was prepared for, as
    // run() does. A caller prepares ahead of time only to read the
    // repository's settings beside other work, right before the command.
    static QString run(const Invocation &invocation, const QString &in);
    // The same, answering git's output as the bytes it printed.
    static QByteArray runBytes(const Invocation &invocation, const QString &in);

    // The arguments and environment run() starts git with, for the few
    // callers that start git themselves (remote commands, raw output).
    // Throws GitError when `in` is inside a task copy the agent altered.
    // Blocks (it reads the repository's settings with git).
    static Invocation prepare(const QStringList &arguments, const QString &in, const Environment &env = {},
                              Hooks hooks = Hooks::none);

    // Reads the settings of the folder `in` for the prepare() and run()
    // below. Throws GitError when `in` is inside a task copy the agent
    // altered. Blocks.
    static Settings readSettings(const QString &in);
    // prepare() and run() with the settings as readSettings(in) read them:
    // no git program reads them again.
    static Invocation prepare(const QStringList &arguments, const QString &in, const Environment &env, Hooks hooks,
                              const Settings &settings);
    static QString run(const QStringList &arguments, const QString &in, const Environment &env, Hooks hooks,
                       const Settings &settings);

    // The author and committer identity of commits the app makes itself.
    static const Environment &identity();

    // The git program: /usr/bin/git, or git found on the search path when that
    // file is missing.
    static QString program();
    // Replaces the program (an empty text restores the default). For
    // installations with git elsewhere and for tests.
    static void setProgram(const QString &path);
};
