#include "Channels/HookInstaller.h"

#include "Agents/Launch.h"

#include "Channels/CommandSandbox.h"
#include "Channels/HookScript.h"
#include "Channels/MemberSandbox.h"
#include "Foundation/LogFile.h"
#include "Foundation/ConfinedFolder.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"
#include "Foundation/ShellQuote.h"
#include "Projects/ProjectTools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The largest settings file read: the agent can write its own.
constexpr qint64 kMaxSettingsBytes = 16 * 1024 * 1024;

const QString kSettingsName = QStringLiteral("settings.local.json");
const QString kExcludeLine = QStringLiteral(".claude/settings.local.json");

struct HookEvent
{
    const char *name;
    const char *word;
};

// Claude Code's hook events and the word the script gets for each, in the
// order they are written.
constexpr HookEvent kEvents[] = {
    {"UserPromptSubmit", "prompt"}, {"Stop", "stop"},      {"Notification", "notify"},
    {"PreToolUse", "tool"},         {"PostToolUse", "done"}, {"PermissionRequest", "permission"},
};

QString quoted(const QString &word)
{
    return shellQuote(word);
}

QString hookScriptPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("hook.sh"));
}

QString taskFolderName(const QUuid &task)
{
    return task.toString(QUuid::WithoutBraces).toUpper();
}

QString statusScriptPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("statusline.sh"));
}

QString toolPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("bin/varnel"));
}

// Our entries are known by their text. The path test also catches a data
// folder whose name does not say "varnel" (VARNEL_HOME set elsewhere).
bool isOwnHookCommand(const QString &command, const QString &dataDir)
{
    QString tasksFolder = quoted(QDir(dataDir).filePath(QStringLiteral("hooks")) + QLatin1Char('/'));
    tasksFolder.chop(1);
    return (command.contains(QLatin1String("hook.sh")) && command.contains(QLatin1String("varnel")))
        || command.contains(quoted(hookScriptPath(dataDir)))
        || (command.contains(QLatin1String("hook.sh")) && command.contains(tasksFolder));
}

bool isOwnStatusCommand(const QString &command, const QString &dataDir)
{
    return (command.contains(QLatin1String("statusline.sh")) && command.contains(QLatin1String("varnel")))
        || command.contains(quoted(statusScriptPath(dataDir)));
}

bool isOwnGroup(const QJsonValue &group, const QString &dataDir)
{
    const QJsonValue hooks = group.toObject().value(QLatin1String("hooks"));
    if (!hooks.isArray())
        return false;
    for (const QJsonValue &hook : hooks.toArray()) {
        const QJsonValue command = hook.toObject().value(QLatin1String("command"));
        if (command.isString() && isOwnHookCommand(command.toString(), dataDir))
            return true;
    }
    return false;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

std::optional<QString> statusCommandIn(const QString &settingsPath, const QString &dataDir)
{
    // The agent's own settings file: only a regular file, of bounded size.
    const std::optional<QByteArray> bytes = LogFile::readSmall(settingsPath, kMaxSettingsBytes);
    if (!bytes)
        return std::nullopt;
    const QJsonValue command = QJsonDocument::fromJson(*bytes)
                                   .object()
                                   .value(QLatin1String("statusLine"))
                                   .toObject()
                                   .value(QLatin1String("command"));
    if (!command.isString() || isBlank(command.toString()) || isOwnStatusCommand(command.toString(), dataDir))
        return std::nullopt;
    return command.toString();
}

QJsonObject hookGroup(const QString &script, const HookEvent &event)
{
    QJsonObject hook{
        {QStringLiteral("type"), QStringLiteral("command")},
        {QStringLiteral("command"),
         QStringLiteral("/bin/sh ") + quoted(script) + QLatin1Char(' ') + QLatin1String(event.word)},
    };
    if (qstrcmp(event.name, "PermissionRequest") == 0)
        hook.insert(QStringLiteral("timeout"), 570);
    return QJsonObject{{QStringLiteral("hooks"), QJsonArray{hook}}};
}

void addMissing(QJsonArray &list, const QStringList &rules)
{
    for (const QString &rule : rules) {
        if (!list.contains(QJsonValue(rule)))
            list.append(rule);
    }
}

// The user's list as it is (entries we do not understand included), or an
// empty one.
QJsonArray ruleList(const QJsonValue &value)
{
    return value.isArray() ? value.toArray() : QJsonArray{};
}

void addPermissions(QJsonObject &settings, const QStringList &allow, const QStringList &deny)
{
    QJsonObject permissions = settings.value(QLatin1String("permissions")).toObject();
    QJsonArray allowList = ruleList(permissions.value(QLatin1String("allow")));
    QJsonArray denyList = ruleList(permissions.value(QLatin1String("deny")));
    addMissing(allowList, allow);
    addMissing(denyList, deny);
    permissions.insert(QStringLiteral("allow"), allowList);
    permissions.insert(QStringLiteral("deny"), denyList);
    settings.insert(QStringLiteral("permissions"), permissions);
}

// A team member's shell commands run in Claude Code's own sandbox: they
// write only inside the task copy (its git and agent settings excepted), so
// nothing the gate lets through unasked reaches the Maestro's folder, another
// copy or the app's data. No command may leave the sandbox. Where bubblewrap
// cannot run (or that is not known yet), the agent still starts and the gate
// asks for every command that could write, as it reads the same answer;
// where it can, a sandbox that then fails to start stops the agent rather
// than running it unconfined.
QJsonObject teamSandbox(QJsonObject sandbox, const QJsonObject &ours)
{
    sandbox.insert(QStringLiteral("enabled"), true);
    sandbox.insert(QStringLiteral("failIfUnavailable"), CommandSandbox::known().value_or(false));
    sandbox.insert(QStringLiteral("allowUnsandboxedCommands"), false);
    // Every command still reaches the permission hook, so the gate and the
    // project's deny rules see it.
    sandbox.insert(QStringLiteral("autoAllowBashIfSandboxed"), false);
    sandbox.remove(QStringLiteral("excludedCommands"));
    // What the member may see and change: the user's own denials stay, but
    // no allowance of theirs, which could open again what is kept from it.
    QJsonObject filesystem = sandbox.value(QLatin1String("filesystem")).toObject();
    for (const char *key : {"denyWrite", "denyRead"}) {
        QJsonArray list = ruleList(filesystem.value(QLatin1String(key)));
        for (const QJsonValue &path : ours.value(QLatin1String(key)).toArray()) {
            if (!list.contains(path))
                list.append(path);
        }
        filesystem.insert(QLatin1String(key), list);
    }
    for (const char *key : {"allowWrite", "allowRead"})
        filesystem.insert(QLatin1String(key), ours.value(QLatin1String(key)));
    sandbox.insert(QStringLiteral("filesystem"), filesystem);
    return sandbox;
}

// Reads the settings object. A file that exists but is not a readable JSON
// object (a link planted in its place counts: it is never followed) holds
// the user's work: it is renamed aside before we start afresh.
QJsonObject readSettings(const ConfinedFolder &claude)
{
    if (!claude.entry(kSettingsName))
        return {};
    if (const std::optional<QByteArray> bytes = claude.read(kSettingsName, kMaxSettingsBytes)) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
        if (error.error == QJsonParseError::NoError && doc.isObject())
            return doc.object();
    }
    const QString aside =
        QStringLiteral("settings.local.ilegivel-%1.json").arg(QDateTime::currentSecsSinceEpoch());
    if (!claude.rename(kSettingsName, aside)) {
        throw HookInstaller::Error(
            QStringLiteral("Não consegui ler %1 nem guardar uma cópia dele. Corrija ou apague o arquivo e tente de novo.")
                .arg(claude.filePath(kSettingsName)));
    }
    qWarning("Claude settings %s could not be read; kept as %s", qPrintable(claude.filePath(kSettingsName)),
             qPrintable(claude.filePath(aside)));
    return {};
}

} // namespace

bool HookInstaller::writeScript()
{
    return writeScript(Paths::root());
}

void HookInstaller::install(const QString &worktree, bool allowVarnelCLI, bool team,
                            const std::optional<QString> &claudeConfigDir, const QStringList &projectFolders)
{
    install(worktree, allowVarnelCLI, team, claudeConfigDir, Paths::root(), projectFolders);
}

bool HookInstaller::writeScript(const QString &dataDir)
{
    return writeScript(dataDir, HookScript::kAnswerTries);
}

bool HookInstaller::writeScript(const QString &dataDir, int answerTries)
{
    return writeScript(dataDir, HookScript::channelFor(dataDir), answerTries);
}

bool HookInstaller::writeScript(const QString &dataDir, const HookScript::AnswerChannel &channel, int answerTries)
{
    return PrivateFiles::writeIfChanged(hookScriptPath(dataDir), HookScript::text(channel, answerTries),
                                        PrivateFiles::agentScript);
}

QString HookInstaller::sharedScriptPath(const QString &dataDir)
{
    return hookScriptPath(dataDir);
}

QString HookInstaller::scriptPath(const QString &dataDir, const QUuid &task)
{
    return QDir(dataDir).filePath(QStringLiteral("hooks/%1/hook.sh").arg(taskFolderName(task)));
}

std::optional<ConfinedFolder> HookInstaller::scriptFolder(const QString &dataDir, const QUuid &task, bool create)
{
    const std::optional<ConfinedFolder> data = ConfinedFolder::open(dataDir);
    if (!data)
        return std::nullopt;
    return data->sub(QStringLiteral("hooks/") + taskFolderName(task), create, 0700);
}

bool HookInstaller::writeScript(const QString &dataDir, const QUuid &task, const HookScript::AnswerChannel &channel,
                                int answerTries)
{
    // Made one folder at a time and never through a link: a folder swapped
    // for a link to somewhere else is not written into.
    std::optional<ConfinedFolder> folder = scriptFolder(dataDir, task, true);
    if (!folder) {
        // Something that is not a folder of its own stands where the task's
        // folder goes (a link, a file): it is taken away, then made afresh.
        const std::optional<ConfinedFolder> data = ConfinedFolder::open(dataDir);
        const std::optional<ConfinedFolder> hooks =
            data ? data->sub(QStringLiteral("hooks"), true, 0700) : std::nullopt;
        if (!hooks || !hooks->remove(taskFolderName(task)))
            return false;
        folder = scriptFolder(dataDir, task, true);
        if (!folder)
            return false;
    }
    return folder->write(QStringLiteral("hook.sh"), HookScript::text(channel, answerTries, task), 0755);
}

QJsonObject HookInstaller::hooksPart(const QJsonObject &settings)
{
    QJsonObject part{{QStringLiteral("hooks"), settings.value(QLatin1String("hooks"))}};
    if (settings.contains(QLatin1String("disableAllHooks")))
        part.insert(QStringLiteral("disableAllHooks"), settings.value(QLatin1String("disableAllHooks")));
    return part;
}

HookInstaller::SettingsLook HookInstaller::look(const QString &worktree, const QUuid &task, const QString &dataDir)
{
    SettingsLook look;
    const std::optional<ConfinedFolder> copy = ConfinedFolder::open(worktree);
    const std::optional<ConfinedFolder> claude = copy ? copy->sub(QStringLiteral(".claude")) : std::nullopt;
    if (!claude || !claude->entry(kSettingsName)) {
        look.state = HookState::none;
        return look;
    }
    const std::optional<QByteArray> bytes = claude->read(kSettingsName, kMaxSettingsBytes);
    QJsonParseError error{};
    const QJsonDocument doc = bytes ? QJsonDocument::fromJson(*bytes, &error) : QJsonDocument();
    if (!bytes || error.error != QJsonParseError::NoError || !doc.isObject()) {
        look.state = HookState::other;
        return look;
    }
    const QJsonObject settings = doc.object();
    look.readable = true;
    look.hooks = hooksPart(settings);

    const QJsonObject hooks = settings.value(QLatin1String("hooks")).toObject();
    const QString own = scriptPath(dataDir, task);
    const QString shared = hookScriptPath(dataDir);
    int mine = 0;
    int old = 0;
    int owned = 0;
    for (const HookEvent &event : kEvents) {
        int groups = 0;
        for (const QJsonValue &group : hooks.value(QLatin1String(event.name)).toArray()) {
            if (!isOwnGroup(group, dataDir))
                continue;
            ++groups;
            ++owned;
            if (group.toObject() == hookGroup(own, event))
                ++mine;
            else if (group.toObject() == hookGroup(shared, event))
                ++old;
        }
        if (groups > 1)
            owned += 100; // more than one of ours for an event: not as written
    }
    constexpr int kCount = int(std::size(kEvents));
    const bool disabled = settings.value(QLatin1String("disableAllHooks")).toBool();
    if (owned == 0 && !disabled)
        look.state = HookState::none;
    else if (!disabled && mine == kCount && owned == kCount)
        look.state = HookState::own;
    else if (!disabled && old == kCount && owned == kCount)
        look.state = HookState::shared;
    else
        look.state = HookState::other;
    return look;
}

void HookInstaller::putBackHooks(const QString &worktree, const QJsonObject &hooks)
{
    const std::optional<ConfinedFolder> copy = ConfinedFolder::open(worktree);
    const std::optional<ConfinedFolder> claude =
        copy ? copy->sub(QStringLiteral(".claude"), true, 0755) : std::nullopt;
    if (!claude)
        throw Error(QStringLiteral("Não consegui abrir a pasta %1/.claude. Confira essa pasta e as permissões da pasta da tarefa.")
                        .arg(worktree));
    QJsonObject settings = readSettings(*claude);
    if (hooks.value(QLatin1String("hooks")).isUndefined())
        settings.remove(QStringLiteral("hooks"));
    else
        settings.insert(QStringLiteral("hooks"), hooks.value(QLatin1String("hooks")));
    if (hooks.contains(QLatin1String("disableAllHooks")))
        settings.insert(QStringLiteral("disableAllHooks"), hooks.value(QLatin1String("disableAllHooks")));
    else
        settings.remove(QStringLiteral("disableAllHooks"));
    if (!claude->write(kSettingsName, QJsonDocument(settings).toJson(QJsonDocument::Indented), 0644)) {
        throw Error(QStringLiteral("Não consegui gravar %1. Confira as permissões da pasta da tarefa.")
                        .arg(claude->filePath(kSettingsName)));
    }
}

void HookInstaller::install(const QString &worktree, bool allowVarnelCLI, bool team,
                            const std::optional<QString> &claudeConfigDir, const QString &dataDir,
                            const QStringList &projectFolders)
{
    writeSettings(worktree, hookScriptPath(dataDir), allowVarnelCLI, team, claudeConfigDir, dataDir, projectFolders);
    // Best effort: the settings file must not show up as a change of the task.
    ProjectTools::exclude({kExcludeLine}, worktree);
}

QJsonObject HookInstaller::install(const QString &worktree, const QUuid &task, bool allowVarnelCLI, bool team,
                                   const std::optional<QString> &claudeConfigDir, const QString &dataDir,
                                   const QStringList &projectFolders)
{
    const QJsonObject written = writeSettings(worktree, scriptPath(dataDir, task), allowVarnelCLI, team,
                                              claudeConfigDir, dataDir, projectFolders);
    ProjectTools::exclude({kExcludeLine}, worktree);
    return written;
}

std::optional<QString> HookInstaller::userStatusCommand(const QString &worktree,
                                                        const std::optional<QString> &claudeConfigDir,
                                                        const QString &dataDir)
{
    if (auto own = statusCommandIn(QDir(worktree).filePath(QStringLiteral(".claude/settings.json")), dataDir))
        return own;
    const QString configDir = claudeConfigDir && !isBlank(*claudeConfigDir)
        ? Launch::expandFolder(*claudeConfigDir)
        : QDir::home().filePath(QStringLiteral(".claude"));
    return statusCommandIn(QDir(configDir).filePath(QStringLiteral("settings.json")), dataDir);
}

QJsonObject HookInstaller::writeSettings(const QString &worktree, const QString &script, bool allowVarnelCLI,
                                         bool team, const std::optional<QString> &claudeConfigDir,
                                         const QString &dataDir, const QStringList &projectFolders)
{
    // Made inside the copy itself: a ".claude" that is a link (or a file)
    // is not used, so nothing lands outside the copy.
    const QString claudeDir = worktree + QStringLiteral("/.claude");
    const std::optional<ConfinedFolder> copy = ConfinedFolder::open(worktree);
    const std::optional<ConfinedFolder> claude =
        copy ? copy->sub(QStringLiteral(".claude"), true, 0755) : std::nullopt;
    if (!claude) {
        throw Error(QStringLiteral("Não consegui criar a pasta %1 (ela precisa ser uma pasta de verdade, não um link "
                                   "nem um arquivo). Confira essa pasta e as permissões da pasta da tarefa.")
                        .arg(claudeDir));
    }
    const QString path = claude->filePath(kSettingsName);
    QJsonObject settings = readSettings(*claude);

    QJsonObject hooks = settings.value(QLatin1String("hooks")).toObject();
    for (const HookEvent &event : kEvents) {
        const QString name = QLatin1String(event.name);
        QJsonArray kept;
        const QJsonValue current = hooks.value(name);
        if (current.isArray()) {
            // Anything that is not our group stays, even an entry we do not
            // understand: it is the user's.
            for (const QJsonValue &group : current.toArray()) {
                if (!isOwnGroup(group, dataDir))
                    kept.append(group);
            }
        }
        kept.append(hookGroup(script, event));
        hooks.insert(name, kept);
    }
    settings.insert(QStringLiteral("hooks"), hooks);

    const QJsonValue statusCommand =
        settings.value(QLatin1String("statusLine")).toObject().value(QLatin1String("command"));
    std::optional<QString> userCommand;
    if (statusCommand.isString() && !isBlank(statusCommand.toString())
        && !isOwnStatusCommand(statusCommand.toString(), dataDir)) {
        userCommand = statusCommand.toString();
    } else {
        userCommand = userStatusCommand(worktree, claudeConfigDir, dataDir);
    }
    QString statusLine = QStringLiteral("/bin/sh ") + quoted(statusScriptPath(dataDir));
    if (userCommand)
        statusLine += QLatin1Char(' ') + quoted(*userCommand);
    settings.insert(QStringLiteral("statusLine"),
                    QJsonObject{{QStringLiteral("type"), QStringLiteral("command")},
                                {QStringLiteral("command"), statusLine}});

    const QStringList cliRules{QStringLiteral("Bash(varnel:*)"),
                               QStringLiteral("Bash(%1:*)").arg(toolPath(dataDir))};
    if (team) {
        addPermissions(settings, cliRules, {QStringLiteral("AskUserQuestion")});
        settings.insert(QStringLiteral("sandbox"),
                        teamSandbox(settings.value(QLatin1String("sandbox")).toObject(),
                                    MemberSandbox::filesystem(worktree, dataDir, projectFolders)));
    }
    if (allowVarnelCLI)
        addPermissions(settings, cliRules, {QStringLiteral("Bash(maestri:*)"), QStringLiteral("Bash(orca:*)")});

    // Written through a fresh temporary and a rename: a crash never leaves
    // the user's settings half written, and a link planted in the folder is
    // replaced, never written through.
    const QByteArray bytes = QJsonDocument(settings).toJson(QJsonDocument::Indented);
    if (!claude->write(kSettingsName, bytes, 0644)) {
        throw Error(QStringLiteral("Não consegui gravar %1. Confira as permissões da pasta da tarefa.").arg(path));
    }
    // As the file reads back, which is how it is compared later.
    return hooksPart(QJsonDocument::fromJson(bytes).object());
}
