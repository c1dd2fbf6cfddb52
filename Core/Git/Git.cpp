#include "Git/Git.h"

#include "Foundation/FullDisk.h"

#include "Git/GitDirs.h"
#include "Git/GitError.h"
#include "Git/TaskCopyCheck.h"

#include <QFileInfo>
#include <QMutex>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <atomic>
#include <vector>

extern char **environ;

namespace {

const QString defaultProgram = QStringLiteral("/usr/bin/git");

QMutex programLock;
QString programOverride;

std::atomic<double> timeoutOverride{0};

// Variables that point git at another repository, index or object store. When
// the app itself was started from inside a git command (a hook, a script), they
// would silently redirect every command to that repository; only a caller's
// deliberate entry may set them.
const QStringList repositoryVariables = {
    QStringLiteral("GIT_DIR"),
    QStringLiteral("GIT_WORK_TREE"),
    QStringLiteral("GIT_INDEX_FILE"),
    QStringLiteral("GIT_COMMON_DIR"),
    QStringLiteral("GIT_OBJECT_DIRECTORY"),
    QStringLiteral("GIT_ALTERNATE_OBJECT_DIRECTORIES"),
    QStringLiteral("GIT_NAMESPACE"),
    QStringLiteral("GIT_PREFIX"),
};

// Commands that only read or write objects and refs: no filter, merge
// driver or signing program can run in them, so the repository's settings
// need not be read first.
const QStringList objectCommands = {
    QStringLiteral("rev-parse"),   QStringLiteral("update-ref"), QStringLiteral("cat-file"),
    QStringLiteral("ls-tree"),     QStringLiteral("mktree"),     QStringLiteral("for-each-ref"),
    QStringLiteral("merge-base"),  QStringLiteral("rev-list"),   QStringLiteral("symbolic-ref"),
    QStringLiteral("var"),         QStringLiteral("remote"),     QStringLiteral("config"),
    QStringLiteral("check-ignore"), QStringLiteral("branch"),    QStringLiteral("init"),
};

// What the configuration (global, system and the repository's) holds of
// the settings that run programs. Reading the configuration runs nothing.
QList<SafeGitConfig::Found> readFound(const QString &git, const QStringList &gitDirArguments, const QString &in,
                              const ProcessRunner::Environment &environment)
{
    try {
        const ProcessRunner::Output output =
            ProcessRunner::run(git,
                               gitDirArguments
                                   + QStringList{QStringLiteral("config"), QStringLiteral("--show-scope"),
                                                 QStringLiteral("-z"), QStringLiteral("--get-regexp"),
                                                 SafeGitConfig::keysPattern()},
                               in, environment, 60);
        if (output.status == 0 && !output.timedOut)
            return SafeGitConfig::parse(output.out);
    } catch (const std::exception &) {
        // The command itself reports what is wrong.
    }
    return {};
}

// Variables that change which configuration git reads: another repository
// or home folder, other configuration files or entries. (An index file of
// its own reads the same settings.)
const QStringList settingsVariables = {
    QStringLiteral("GIT_DIR"),
    QStringLiteral("GIT_WORK_TREE"),
    QStringLiteral("GIT_COMMON_DIR"),
    QStringLiteral("GIT_CEILING_DIRECTORIES"),
    QStringLiteral("GIT_DISCOVERY_ACROSS_FILESYSTEM"),
    QStringLiteral("HOME"),
    QStringLiteral("XDG_CONFIG_HOME"),
};

bool changesSettings(const ProcessRunner::Environment &overlay)
{
    for (auto it = overlay.cbegin(); it != overlay.cend(); ++it) {
        const QString &name = it.key();
        if (name.startsWith(QLatin1String("GIT_CONFIG")) || settingsVariables.contains(name))
            return true;
    }
    return false;
}

// The app's environment for git, before a caller's overlay. It is made
// again only when the app's own environment changed since it was last made:
// setting or removing a variable always changes the list of entries (a new
// entry text in place of the old, or the list shortened), so comparing the
// entries' addresses tells, without copying every variable for each git.
ProcessRunner::Environment baseEnvironment()
{
    static QMutex lock;
    static std::vector<const char *> entries;
    static ProcessRunner::Environment made;
    static bool ready = false;

    const QMutexLocker locker(&lock);
    bool same = ready;
    size_t count = 0;
    for (char **entry = environ; same && entry && *entry; ++entry, ++count)
        same = count < entries.size() && entries[count] == *entry;
    if (same && count == entries.size())
        return made;

    entries.clear();
    for (char **entry = environ; entry && *entry; ++entry)
        entries.push_back(*entry);
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    ProcessRunner::Environment environment;
    for (const QString &name : inherited.keys())
        environment.insert(name, inherited.value(name));
    for (const QString &name : repositoryVariables)
        environment.remove(name);
    made = environment;
    ready = true;
    return made;
}

// The --git-dir and --work-tree of a task copy; none elsewhere. Throws when
// the copy was altered: nothing runs there.
QStringList gitDirArgumentsOf(const QString &in)
{
    const std::optional<TaskCopyCheck::Copy> copy = TaskCopyCheck::of(in);
    if (!copy)
        return {};
    return {QStringLiteral("--git-dir=") + copy->gitDir, QStringLiteral("--work-tree=") + copy->top};
}

QString firstArgument(const QStringList &arguments)
{
    return arguments.isEmpty() ? QString() : arguments.first();
}

bool asksForSignature(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("-S")) || argument.startsWith(QLatin1String("--gpg-sign")))
            return true;
    }
    return false;
}

// A commit object made from a tree and parents reads no file of the copy,
// so no filter runs in it, and it is signed only when its arguments ask
// (git reads no signing setting for commit-tree; the explicit --no-gpg-sign
// keeps it so). Commands that write an index are not of this kind even
// when they read no file themselves: writing an index looks again at files
// changed within the same moment, through their filters.
bool buildsObjectsOnly(const QStringList &arguments)
{
    return firstArgument(arguments) == QLatin1String("commit-tree") && !asksForSignature(arguments);
}

QStringList withoutSignature(const QStringList &arguments)
{
    if (firstArgument(arguments) != QLatin1String("commit-tree") || asksForSignature(arguments))
        return arguments;
    QStringList out = arguments;
    out.insert(1, QStringLiteral("--no-gpg-sign"));
    return out;
}

} // namespace

QString Git::program()
{
    {
        QMutexLocker locker(&programLock);
        if (!programOverride.isEmpty())
            return programOverride;
    }
    if (QFileInfo(defaultProgram).isExecutable())
        return defaultProgram;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("git"));
    return found.isEmpty() ? defaultProgram : found;
}

void Git::setProgram(const QString &path)
{
    QMutexLocker locker(&programLock);
    programOverride = path;
}

double Git::timeout()
{
    const double seconds = timeoutOverride.load();
    return seconds > 0 ? seconds : timeoutSeconds;
}

void Git::setTimeout(double seconds)
{
    timeoutOverride.store(seconds > 0 ? seconds : 0);
}

const Git::Environment &Git::identity()
{
    static const Environment value = {
        {QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Varnel")},
        {QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("varnel@localhost")},
        {QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Varnel")},
        {QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("varnel@localhost")},
    };
    return value;
}

namespace {

Git::Invocation prepareWith(const QStringList &arguments, const QString &in, const Git::Environment &env,
                            Git::Hooks hooks, const Git::Settings *settings)
{
    const QStringList gitDirArguments = gitDirArgumentsOf(in);

    Git::Environment environment = baseEnvironment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        environment.insert(it.key(), it.value());
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));

    QList<SafeGitConfig::Found> found;
    QString hooksFolder;
    const bool runsNoProgram = objectCommands.contains(firstArgument(arguments)) || buildsObjectsOnly(arguments);
    if (hooks == Git::Hooks::person || !runsNoProgram) {
        const bool readFits = settings && settings->folder == in && settings->gitDirArguments == gitDirArguments
            && !changesSettings(env);
        found = readFits ? settings->found : readFound(Git::program(), gitDirArguments, in, environment);
    }
    if (hooks == Git::Hooks::person) {
        try {
            hooksFolder = GitDirs::of(in).commonDir + QStringLiteral("/hooks");
        } catch (const std::exception &) {
            // No repository: no hooks.
        }
    }
    SafeGitConfig::addTo(environment, SafeGitConfig::entries(found, hooks, hooksFolder));

    Git::Invocation invocation;
    invocation.arguments = QStringList{QStringLiteral("-c"), QStringLiteral("core.quotePath=false")} + gitDirArguments
        + SafeGitConfig::withDiffOptions(withoutSignature(arguments));
    invocation.environment = environment;
    invocation.command = firstArgument(arguments);
    return invocation;
}

} // namespace

Git::Invocation Git::prepare(const QStringList &arguments, const QString &in, const Environment &env, Hooks hooks)
{
    return prepareWith(arguments, in, env, hooks, nullptr);
}

Git::Invocation Git::prepare(const QStringList &arguments, const QString &in, const Environment &env, Hooks hooks,
                             const Settings &settings)
{
    return prepareWith(arguments, in, env, hooks, &settings);
}

Git::Settings Git::readSettings(const QString &in)
{
    Settings settings;
    settings.folder = in;
    settings.gitDirArguments = gitDirArgumentsOf(in);
    Environment environment = baseEnvironment();
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    settings.found = readFound(program(), settings.gitDirArguments, in, environment);
    return settings;
}

QString Git::run(const QStringList &arguments, const QString &in, const Environment &env, Hooks hooks,
                 const Settings &settings)
{
    return run(prepare(arguments, in, env, hooks, settings), in);
}

QString Git::run(const QStringList &arguments, const QString &in, const Environment &env)
{
    return run(arguments, in, env, Hooks::none);
}

QString Git::run(const QStringList &arguments, const QString &in, const Environment &env, Hooks hooks)
{
    return run(prepare(arguments, in, env, hooks), in);
}

QString Git::run(const Invocation &invocation, const QString &in)
{
    return QString::fromUtf8(runBytes(invocation, in));
}

QByteArray Git::runBytes(const Invocation &invocation, const QString &in)
{
    const QString &command = invocation.command;
    const QString git = program();

    const double limit = timeout();
    ProcessRunner::Output output;
    try {
        // Git writes what it prints into files: a git that outlives the app
        // (a kill in the middle of a merge) must finish its work, not die
        // of a write to the dead app's pipe between two of its steps.
        output = ProcessRunner::run(git, invocation.arguments, in, invocation.environment, limit,
                                    ProcessRunner::GroupEnd::onTimeout, ProcessRunner::Streams::files,
                                    invocation.input);
    } catch (const ProcessLaunchError &error) {
        if (error.reason() == ProcessLaunchError::Reason::FolderMissing)
            throw GitError(QStringLiteral("git %1: a pasta \"%2\" não existe. Confira se ela não foi movida ou "
                                          "apagada e tente de novo.")
                               .arg(command, in));
        throw GitError(QStringLiteral("git %1: não consegui executar o git (%2). Instale o git e tente de novo.")
                           .arg(command, git));
    }

    // A command stopped by the time-out may still end with status 0 (a hook
    // that exits cleanly on SIGTERM); what it printed is not its answer.
    if (output.timedOut) {
        throw GitError(QStringLiteral("git %1: passou de %2 segundos sem terminar e foi interrompido. Confira se um "
                                      "hook do git ou outro programa está travando o repositório e tente de novo.")
                           .arg(command, QString::number(qRound(limit))));
    }
    if (output.status == 0)
        return output.out;

    const QString errorText = QString::fromUtf8(output.err).trimmed();
    // Git's own words for a full disk name no next step.
    if (FullDisk::mentioned(errorText))
        throw GitError(FullDisk::sentence(FullDisk::folderIn(errorText, in)));
    if (errorText.isEmpty())
        throw GitError(QStringLiteral("git %1: falhou (código %2)").arg(command, QString::number(output.status)));
    throw GitError(QStringLiteral("git %1: %2").arg(command, errorText));
}
