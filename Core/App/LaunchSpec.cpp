#include "App/LaunchSpec.h"

#include "Agents/Launch.h"
#include "Foundation/IdText.h"
#include "Foundation/Paths.h"
#include "Foundation/ShellQuote.h"
#include "Lifecycle/AgentSettings.h"
#include "Projects/AgentFolder.h"
#include "Projects/ProjectTools.h"
#include "Secrets/ProfileSecrets.h"
#include "Secrets/SecretsStore.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Team/ActsAlone.h"
#include "Team/CopyEnvironment.h"

#include <QDir>

QString LaunchSpec::maestroSystemPrompt(const QString &toolPath)
{
    return QStringLiteral("Você é o Maestro do Varnel. Siga o CLAUDE.md desta pasta: ele lista sua equipe e explica o comando varnel (")
        + toolPath
        + QStringLiteral("). Delegue o trabalho só com varnel spawn e acompanhe com varnel wait/read/diff; não edite arquivos do projeto.");
}

LaunchSpec LaunchSpec::forTask(AppStore &store, const TaskItem &task, const std::optional<QString> &prompt,
                               const SecretsStore &secrets)
{
    if (task.isDemo())
        return {};

    // Whatever changed the task's hook script or settings since they were
    // written is put back (and reported) before the agent reads them.
    try {
        AgentSettings::current().beforeStart(task);
    } catch (const std::exception &error) {
        store.navigation().reportError(QString::fromStdString(error.what()));
    }

    const std::optional<AgentProfile> profile = store.profile(task.profileID);
    const std::optional<Project> project = store.project(task.projectID);
    QStringList extra;

    if (task.isMaestro()) {
        if (task.agent == AgentKind::claude && project) {
            const QString tool = QDir(Paths::bin()).filePath(QStringLiteral("varnel"));
            extra << QStringLiteral("--tools") << QStringLiteral("Bash") << QStringLiteral("Read")
                  << QStringLiteral("Glob") << QStringLiteral("Grep") << QStringLiteral("--append-system-prompt")
                  << shellQuote(maestroSystemPrompt(tool)) << QStringLiteral("--add-dir") << shellQuote(project->path);
        }
    } else if (task.agent == AgentKind::claude && project) {
        QStringList hints;
        const bool hasSite = !project->previewCommand.value_or(QString()).trimmed().isEmpty()
            || ProjectTools::cachedPreview(project->path).has_value();
        if (hasSite)
            hints << QStringLiteral(
                "Este projeto tem um site. No Varnel você tem um navegador só seu pra conferir o que fez: rode "
                "`varnel browser help` pra ver os comandos (abrir o site da cópia, tirar foto, ler o texto, clicar, "
                "digitar, ver o console). Antes de dizer que terminou uma mudança visual, abra a página e confira.");
        if (const auto memory = CopyEnvironment::memoryHint(project->memory))
            hints << *memory;
        if (const auto secretsHint = SecretsStore::hint(secrets.names(project->id.toString(QUuid::WithoutBraces))))
            hints << *secretsHint;
        if (!hints.isEmpty())
            extra << QStringLiteral("--append-system-prompt") << shellQuote(hints.join(QStringLiteral("\n\n")));
    }

    LaunchSpec spec;
    spec.command = Launch::command(task, profile, prompt, task.launched, extra, actsAlone(store, task));

    QString rpcDir;
    if (task.isMaestro())
        rpcDir = QDir(task.worktree).filePath(QStringLiteral(".rpc"));
    else {
        // A copy made before request folders existed, or cleaned since, gets
        // its own folder back: the shared one answers as the user's terminal,
        // not as this task. The folder is made here, before the agent starts;
        // keeping it out of git runs git, so that waits its turn on the git
        // queue instead of holding up the window.
        AgentFolder::make(task.worktree);
        auto keepOutOfGit = [copy = task.worktree] { AgentFolder::prepare(copy); };
        store.runGit(std::move(keepOutOfGit));
        rpcDir = AgentFolder::rpcDir(task.worktree).value_or(Paths::rpc());
    }
    spec.env = Launch::environment(task, profile, rpcDir);
    // The profile's own secret variables live in the keychain, not in its
    // extra lines (which keep only their names): only a profile that names
    // some asks the keychain.
    if (profile) {
        const QStringList names = ProfileSecrets::storedNames(profile->extraEnv);
        if (!names.isEmpty()) {
            const QMap<QString, QString> own = ProfileSecrets::environment(secrets, IdText::of(profile->id));
            for (const QString &name : names) {
                if (own.contains(name))
                    spec.env.insert(name, own.value(name));
            }
        }
    }
    if (task.isMaestro())
        return spec;

    spec.env.insert(CopyEnvironment::forTask(task, project));
    spec.env = SecretsStore::withSecrets(spec.env, secrets.environment(task.projectID.toString(QUuid::WithoutBraces)));
    return spec;
}
