/*
 * Keeps each task's hook script and Claude settings as the app wrote them, by remembering per task
 * the hooks and the lstat() identity of the paths leading to them. install() writes and records,
 * beforeStart() always inspects, and check() inspects a running task only when it is new or its
 * identity moved. inspect() compares, restores and describes what it found, which report() logs
 * and passes on. The script that several tasks may share is followed apart, by digest, in
 * checkShared().
 */
#include "Channels/HookGuard.h"

#include "Channels/HookInstaller.h"
#include "Foundation/ConfinedFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

const QString kScriptName = QStringLiteral("hook.sh");

QString settingsPathOf(const QString &worktree)
{
    return QDir(worktree).filePath(QStringLiteral(".claude/settings.local.json"));
}

QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// One path as lstat() sees it (a link is itself, never followed).
template<class Id>
Id fileId(const QString &path)
{
    struct stat st {};
    Id id;
    // A path that cannot be examined still yields an entry, so its later appearance shows as a
    // difference.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return id;
    id.present = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    // Seconds and nanoseconds joined in one number, so two writes within a second can still
    // differ: 5 s and 20 ns give 5000000020.
    id.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    id.mode = st.st_mode;
    return id;
}

} // namespace

HookGuard::HookGuard(QString dataDir, HookScript::AnswerChannel channel, int answerTries)
    : m_dataDir(std::move(dataDir)), m_channel(std::move(channel)), m_answerTries(answerTries)
{
}

QString HookGuard::scriptPath(const QUuid &task) const
{
    return HookInstaller::scriptPath(m_dataDir, task);
}

HookGuard::Identity HookGuard::identityOf(const Task &task) const
{
    // Every step of both paths: a folder swapped for a link or a file
    // rewritten in place changes one of them (the change time cannot be set
    // back by anyone but the system).
    const QString hooks = QDir(m_dataDir).filePath(QStringLiteral("hooks"));
    const QString script = scriptPath(task.id);
    const QStringList paths{hooks, QFileInfo(script).path(), script,
                            QDir(task.worktree).filePath(QStringLiteral(".claude")), settingsPathOf(task.worktree)};
    Identity identity;
    for (const QString &path : paths)
        identity.append(fileId<FileId>(path));
    return identity;
}

// Compares content, not times: the expected text is built from the current channel and tries for
// this very task.
HookGuard::Change::Script HookGuard::scriptState(const QUuid &task) const
{
    const QByteArray expected = HookScript::text(m_channel, m_answerTries, task);
    const std::optional<ConfinedFolder> folder = HookInstaller::scriptFolder(m_dataDir, task, false);
    if (!folder) {
        // No folder is a missing script; anything else there (a link, a
        // file) is not the app's.
        const std::optional<ConfinedFolder> data = ConfinedFolder::open(m_dataDir);
        const std::optional<ConfinedFolder> hooks = data ? data->sub(QStringLiteral("hooks")) : std::nullopt;
        return hooks && hooks->entry(task.toString(QUuid::WithoutBraces).toUpper()) ? Change::Script::changed
                                                                                    : Change::Script::missing;
    }
    if (!folder->entry(kScriptName))
        return Change::Script::missing;
    // One byte above the expected size is enough to tell a longer file apart without reading it
    // whole: either no bytes come back or the digest differs.
    const std::optional<QByteArray> bytes = folder->read(kScriptName, expected.size() + 1, ConfinedFolder::Owner::Me);
    return bytes && digest(*bytes) == digest(expected) ? Change::Script::same : Change::Script::changed;
}

void HookGuard::setChannel(HookScript::AnswerChannel channel, int answerTries)
{
    m_channel = std::move(channel);
    m_answerTries = answerTries;
}

void HookGuard::start()
{
    const QString shared = HookInstaller::sharedScriptPath(m_dataDir);
    // exists() follows links, so a link to nothing is noticed only through isSymLink().
    if (!QFileInfo::exists(shared) && !QFileInfo(shared).isSymLink())
        return;
    // Allows checkShared() to delete the shared script once no running task uses it; while this is
    // off, an unused one is left in place.
    m_removeUnusedShared = true;
    const QByteArray text = HookScript::text(m_channel, m_answerTries);
    if (HookInstaller::writeScript(m_dataDir, m_channel, m_answerTries))
        m_sharedDigest = digest(text);
}

void HookGuard::install(const Task &task)
{
    if (!HookInstaller::writeScript(m_dataDir, task.id, m_channel, m_answerTries)) {
        throw HookInstaller::Error(
            QStringLiteral("Não consegui gravar o script de ganchos da tarefa em %1. Veja se há espaço e permissão na "
                           "pasta de dados do Varnel.")
                .arg(scriptPath(task.id)));
    }
    Record &record = m_records[task.id];
    record.hooks = HookInstaller::install(task.worktree, task.id, task.allowVarnelCLI, task.team,
                                          task.claudeConfigDir, m_dataDir, task.projectFolders);
    record.shared = false;
    record.seen = true;
    // Taken last, after both files are written; taken earlier, the app's own writes would look
    // like a change at the next check().
    record.identity = identityOf(task);
}

// `starting` decides how far it may go. At a start, a task without hooks or on the shared script
// is moved to its own script; for a running agent, such a task is left alone or its shared hooks
// become the record. Returns nothing when there is nothing to report, even if files were written,
// and exceptions pass to the caller.
std::optional<HookGuard::Change> HookGuard::inspect(const Task &task, Record &record, bool starting)
{
    Change change;
    change.task = task.id;
    change.scriptPath = scriptPath(task.id);
    change.settingsPath = settingsPathOf(task.worktree);

    const HookInstaller::SettingsLook look = HookInstaller::look(task.worktree, task.id, m_dataDir);
    // Settings written afresh naming the task's own script: a first start
    // of hooks the app never wrote here, a move off the shared script, or
    // settings that were changed and have no earlier record to go back to.
    bool rewrite = false;
    // Whether the task's own script must be the app's now.
    bool ownScript = false;
    bool silent = false;
    if (record.hooks) {
        // Settings that cannot be read count as changed, since their hooks cannot be compared.
        if (!look.readable || look.hooks != *record.hooks)
            change.settings = true;
        ownScript = !record.shared;
        if (starting && record.shared) {
            rewrite = true;
            // The planned move itself is not reported, but settings that were also changed still
            // are.
            silent = !change.settings;
        }
    } else {
        switch (look.state) {
        case HookInstaller::HookState::none:
            if (!starting)
                return std::nullopt; // not hooked by the app: not its to guard
            rewrite = true;
            silent = true;
            break;
        case HookInstaller::HookState::own:
            // Without an earlier record, hooks that already name the task's own script become the
            // reference; the script's content is still compared below.
            record.hooks = look.hooks;
            ownScript = true;
            break;
        case HookInstaller::HookState::shared:
            if (starting) {
                rewrite = true;
                silent = true;
            } else {
                record.hooks = look.hooks;
                record.shared = true;
            }
            break;
        case HookInstaller::HookState::other:
            change.settings = true;
            break;
        }
    }
    // putBackHooks() needs recorded hooks to return to; without them the settings are written
    // whole.
    if (change.settings && !record.hooks)
        rewrite = true;

    // A running task on the shared script with unchanged hooks skips this, as checkShared() looks
    // after that script.
    if (ownScript || change.settings || rewrite) {
        // Read before the script is written, so the report tells what was found. On a first start
        // with no script, the state is missing and `silent` is set: the script is written and
        // nothing is reported. A script with other content there is reported even then.
        const Change::Script state = scriptState(task.id);
        // A script that is missing where none was expected yet (a first
        // start, a move off the shared script) is simply written.
        if (state != Change::Script::same && !(silent && state == Change::Script::missing))
            change.script = state;
        if (state != Change::Script::same && !HookInstaller::writeScript(m_dataDir, task.id, m_channel, m_answerTries))
            qWarning("hooks: could not put back the hook script of task %s", qPrintable(task.id.toString()));
    }

    // A full rewrite makes the new hooks the record and ends any use of the shared script;
    // otherwise the recorded hooks are put back and the record stays.
    if (rewrite) {
        record.hooks = HookInstaller::writeSettings(task.worktree, scriptPath(task.id), task.allowVarnelCLI, task.team,
                                                    task.claudeConfigDir, m_dataDir, task.projectFolders);
        record.shared = false;
    } else if (change.settings) {
        HookInstaller::putBackHooks(task.worktree, *record.hooks);
    }

    if (change.script == Change::Script::same && !change.settings)
        return std::nullopt;
    return change;
}

void HookGuard::beforeStart(const Task &task)
{
    Record &record = m_records[task.id];
    std::optional<Change> change;
    // Held back so that the record is brought up to date first, then thrown on to the caller.
    std::exception_ptr failure;
    try {
        change = inspect(task, record, true);
    } catch (...) {
        failure = std::current_exception();
    }
    record.seen = true;
    record.identity = identityOf(task);
    if (change)
        report({*change});
    if (failure)
        std::rethrow_exception(failure);
}

void HookGuard::check(const QList<Task> &running)
{
    QList<Change> changes;
    QList<QUuid> sharedUsers;
    for (const Task &task : running) {
        Record &record = m_records[task.id];
        const Identity now = identityOf(task);
        // Comparing five lstat() results spares reading the files of a task where nothing moved.
        if (!record.seen || now != record.identity) {
            try {
                if (const std::optional<Change> change = inspect(task, record, false))
                    changes.append(*change);
            } catch (const HookInstaller::Error &error) {
                // One task's hook error is only logged, so the tasks after it are still checked.
                qWarning("hooks: %s", qPrintable(error.message()));
            }
            record.seen = true;
            // Taken again instead of reusing `now`, because inspect() may have just written these
            // files.
            record.identity = identityOf(task);
        }
        // Asked for every running task, inspected or not: checkShared() may delete the script when
        // this list is empty, so a user left out could lose it.
        if (record.shared)
            sharedUsers.append(task.id);
    }
    checkShared(sharedUsers, changes);
    if (!changes.isEmpty())
        report(changes);
}

// With no users it only considers removal; with users it compares the script and writes it again
// if it differs from the remembered digest.
void HookGuard::checkShared(const QList<QUuid> &users, QList<Change> &changes)
{
    const QString shared = HookInstaller::sharedScriptPath(m_dataDir);
    const std::optional<ConfinedFolder> data = ConfinedFolder::open(m_dataDir);
    if (!data)
        return;
    const std::optional<ConfinedFolder::Entry> entry = data->entry(kScriptName);
    if (users.isEmpty()) {
        // Once start-up has joined the agents still running, a shared script
        // none of them uses (any more) is left for nobody: it goes.
        if (m_removeUnusedShared && entry && data->remove(kScriptName)) {
            // Forgotten together with the file, so a shared script appearing later is not measured
            // against the removed one.
            m_sharedIdentity.clear();
            m_sharedDigest.reset();
            m_removeUnusedShared = false;
        }
        return;
    }
    const FileId id = fileId<FileId>(shared);
    // Holds one entry at most; an unchanged one means the content need not be read again.
    if (!m_sharedIdentity.isEmpty() && m_sharedIdentity.first() == id)
        return;
    const QByteArray text = HookScript::text(m_channel, m_answerTries);
    // The limit leaves room for a script longer than the current text: 1000 bytes of text allow
    // 69536. Anything but a regular file gives no bytes and so takes the rewrite branch below.
    const std::optional<QByteArray> bytes =
        entry && entry->regular ? data->read(kScriptName, 4 * text.size() + 65536, ConfinedFolder::Owner::Me)
                                : std::nullopt;
    if (!m_sharedDigest && bytes) {
        // Not written by this run: as an older run left it for the agents
        // still using it.
        m_sharedDigest = digest(*bytes);
    } else if (!bytes || digest(*bytes) != m_sharedDigest) {
        if (HookInstaller::writeScript(m_dataDir, m_channel, m_answerTries))
            m_sharedDigest = digest(text);
        // One file, but a change for each task using it, so the report names them all.
        for (const QUuid &task : users) {
            Change change;
            change.task = task;
            change.shared = true;
            change.scriptPath = shared;
            changes.append(change);
        }
    }
    // Read after a possible rewrite, so the app's own write is not taken for a change next time.
    const FileId now = fileId<FileId>(shared);
    m_sharedIdentity = Identity{now};
}

void HookGuard::report(const QList<Change> &changes) const
{
    for (const Change &change : changes) {
        qWarning("hooks: task %s had its hooks changed (script %d, settings %d, shared %d); put back",
                 qPrintable(change.task.toString()), int(change.script), int(change.settings), int(change.shared));
    }
    // The callback is optional; the warnings above are logged either way.
    if (m_report)
        m_report(changes);
}
