#include "Git/Git.h"

#include "Git/GitError.h"

#include <QFileInfo>
#include <QMutex>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <atomic>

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

QString firstArgument(const QStringList &arguments)
{
    return arguments.isEmpty() ? QString() : arguments.first();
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

QString Git::run(const QStringList &arguments, const QString &in, const Environment &env)
{
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    Environment environment;
    for (const QString &name : inherited.keys())
        environment.insert(name, inherited.value(name));
    for (const QString &name : repositoryVariables)
        environment.remove(name);
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        environment.insert(it.key(), it.value());
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));

    const QStringList fullArguments = QStringList{QStringLiteral("-c"), QStringLiteral("core.quotePath=false")} + arguments;
    const QString command = firstArgument(arguments);
    const QString git = program();

    const double limit = timeout();
    ProcessRunner::Output output;
    try {
        output = ProcessRunner::run(git, fullArguments, in, environment, limit);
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
        return QString::fromUtf8(output.out);

    const QString errorText = QString::fromUtf8(output.err).trimmed();
    if (errorText.isEmpty())
        throw GitError(QStringLiteral("git %1: falhou (código %2)").arg(command, QString::number(output.status)));
    throw GitError(QStringLiteral("git %1: %2").arg(command, errorText));
}
