/*
 * Keeps a private draft that the setters change, while the stored profile is written in
 * finishSave() and deleted in removeNow(). edit() loads the draft and resets the state around it.
 * save() separates secrets from the other extra variables and, when the keychain has something to
 * write or drop, reaches finishSave() only after that succeeded. Plan detection and keychain work
 * run on pool threads, and future watchers bring their results back to this object's thread.
 */
#include "ProfileEditorModel.h"

#include "AgentTexts.h"

#include "Agents/PlanDetector.h"
#include "Foundation/IdText.h"
#include "Lifecycle/Profiles.h"
#include "Secrets/ProfileSecrets.h"
#include "Secrets/SecretsStore.h"
#include "Store/AppStore.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

ProfileEditorModel::ProfileEditorModel(QObject *parent)
    : ProfileEditorModel(AppStore::shared(), parent)
{
}

ProfileEditorModel::ProfileEditorModel(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // Gives the getters a complete profile to show before the first edit().
    m_draft = AgentTexts::newProfile();
    if (store)
        connect(store, &AppStore::generatingAvatarsChanged, this, &ProfileEditorModel::generatingChanged);
}

void ProfileEditorModel::edit(const QVariant &profile)
{
    // A variant that holds no profile, such as the empty one editingProfile() returns when nothing
    // is edited, leaves the current draft alone.
    if (profile.canConvert<AgentProfile>())
        edit(profile.value<AgentProfile>());
}

void ProfileEditorModel::edit(const AgentProfile &profile)
{
    m_draft = profile;
    const std::optional<AgentProfile> stored = m_store ? m_store->profile(profile.id) : std::nullopt;
    m_isNew = !stored.has_value();
    // Taken from the stored profile rather than the one passed in, because save() compares against
    // it to find keychain items that are no longer wanted.
    m_storedSecrets = stored ? ProfileSecrets::storedNames(stored->extraEnv) : QStringList();
    // Values kept in the keychain are never read back into the window: the
    // editor shows that they are there.
    m_draft.extraEnv = ProfileSecrets::shown(profile.extraEnv);
    m_detectNote.clear();
    m_reading = false;
    m_saving = false;
    m_error.clear();
    m_removeQuestion.clear();
    m_showAdvanced = false;
    Q_EMIT changed();
    Q_EMIT generatingChanged();
}

QString ProfileEditorModel::profileId() const
{
    return IdText::of(m_draft.id);
}

void ProfileEditorModel::setName(const QString &v) { assign(m_draft.name, v); }
void ProfileEditorModel::setAccount(const QString &v) { assign(m_draft.account, v); }
void ProfileEditorModel::setPlan(const QString &v) { assign(m_draft.plan, v); }
void ProfileEditorModel::setStrengths(const QString &v) { assign(m_draft.strengths, v); }
void ProfileEditorModel::setCommand(const QString &v) { assign(m_draft.command, v); }
void ProfileEditorModel::setConfigDir(const QString &v) { assign(m_draft.configDir, v); }
void ProfileEditorModel::setExtraEnv(const QString &v) { assign(m_draft.extraEnv, v); }
void ProfileEditorModel::setEnabled(bool on) { assign(m_draft.enabled, on); }
void ProfileEditorModel::setShowAdvanced(bool on) { assign(m_showAdvanced, on); }

void ProfileEditorModel::setMaxParallel(int v)
{
    // The stepper keeps 1 to 8; a value from elsewhere is held the same way.
    assign(m_draft.maxParallel, std::clamp<qint64>(v, 1, 8));
}

void ProfileEditorModel::setEditsAlone(bool on)
{
    assign(m_draft.autonomy, on ? Autonomy::edits : Autonomy::ask);
}

QStringList ProfileEditorModel::plans() const
{
    return AgentTexts::plans(m_draft.kind);
}

QString ProfileEditorModel::commandPrompt() const
{
    return AgentTexts::defaultCommand(m_draft.kind);
}

bool ProfileEditorModel::hasFolder() const
{
    return !AgentTexts::folderVariable(m_draft.kind).isEmpty();
}

QString ProfileEditorModel::folderHint() const
{
    return AgentTexts::folderHint(m_draft.kind);
}

bool ProfileEditorModel::detectsPlan() const
{
    return AgentTexts::detectsPlan(m_draft.kind);
}

bool ProfileEditorModel::canSave() const
{
    return !m_saving && AgentTexts::canSave(m_draft);
}

bool ProfileEditorModel::generating() const
{
    // The answer depends on the draft's id, which is why edit() emits generatingChanged() too.
    return m_store && m_store->live().generatingAvatars().contains(m_draft.id);
}

QStringList ProfileEditorModel::kindChoices()
{
    QStringList out;
    for (AgentKind k : allAgentKinds()) {
        if (k != AgentKind::shell)
            out.append(rawText(k));
    }
    return out;
}

QString ProfileEditorModel::kindName(const QString &raw) const
{
    const std::optional<AgentKind> k = agentKindFromRaw(raw);
    return k ? label(*k) : QString();
}

void ProfileEditorModel::setKind(const QString &raw)
{
    const std::optional<AgentKind> k = agentKindFromRaw(raw);
    // The menu leaves shell out, and this check refuses it from any other caller as well.
    if (!k || *k == AgentKind::shell)
        return;
    const AgentProfile next = AgentTexts::withKind(m_draft, *k);
    if (next == m_draft)
        return;
    m_draft = next;
    Q_EMIT changed();
}

void ProfileEditorModel::detectPlan()
{
    if (m_reading || !detectsPlan() || !m_store)
        return;
    m_reading = true;
    Q_EMIT changed();
    // Captured so that the note speaks of the kind that was read, even if the menu has moved on
    // before the result arrives.
    const AgentKind kind = m_draft.kind;
    // The login files live on disk: read off the window's thread. Only the
    // plan's name and the e-mail come back.
    auto *watcher = new QFutureWatcher<PlanDetector::Info>(this);
    // Connected before setFuture(), so that a run that ends at once is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, kind] {
        watcher->deleteLater();
        const PlanDetector::Info info = watcher->isCanceled() ? PlanDetector::Info() : watcher->result();
        m_reading = false;
        // Merged into the draft as it is now, not into the copy the worker got, so fields that
        // detection does not touch keep what was typed meanwhile.
        m_draft = AgentTexts::withDetected(m_draft, info);
        m_detectNote = AgentTexts::detectNote(kind, info);
        Q_EMIT changed();
    });
    // The worker reads its own copy of the draft, as m_draft may change during the run. The
    // accounts service is held by plain pointer and has to outlive the run.
    watcher->setFuture(QtConcurrent::run([accounts = &m_store->services().accounts.get(), draft = m_draft] {
        try {
            const AgentAccounts::PlanInfo found = accounts->detectPlan(draft);
            return PlanDetector::Info{found.plan, found.account};
        } catch (...) {
            // An exception becomes an empty result; left alone, it would be thrown again by
            // result() in the finished handler.
            return PlanDetector::Info();
        }
    }));
}

void ProfileEditorModel::save()
{
    if (!canSave() || !m_store)
        return;
    // Works on a copy, so a refused save leaves the draft as the person wrote it.
    AgentProfile profile = AgentTexts::forSaving(m_draft);
    const ProfileSecrets::Split secrets = ProfileSecrets::split(profile.extraEnv);
    profile.extraEnv = secrets.stored;
    QStringList gone;
    // Names stored earlier but absent now: with A and B stored and only B left in the text, gone
    // holds A and its keychain item is deleted.
    for (const QString &name : std::as_const(m_storedSecrets)) {
        if (!secrets.names.contains(name))
            gone.append(name);
    }
    // With nothing to write or delete in the keychain, the save finishes here without a thread.
    if (secrets.values.isEmpty() && gone.isEmpty()) {
        finishSave(profile);
        return;
    }
    // The keychain first: a profile is only stored once its secrets are
    // safe, so a refusal loses nothing and writes nothing in the clear.
    m_saving = true;
    m_error.clear();
    Q_EMIT changed();
    auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
    // The profile is captured by value: what gets stored is the draft as it was when save() was
    // called, matching the secrets being written.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, profile] {
        watcher->deleteLater();
        // A cancelled future may hold no result to read, so it is turned into a failure text of
        // its own.
        const std::optional<QString> failure = watcher->isCanceled()
            ? std::optional<QString>(QStringLiteral("A gravação foi interrompida."))
            : watcher->result();
        m_saving = false;
        if (failure) {
            m_error = QStringLiteral("Nada foi salvo. ") + *failure
                + QStringLiteral(" Confira se o chaveiro do sistema está destravado e tente de novo.");
            Q_EMIT changed();
            return;
        }
        Q_EMIT changed();
        finishSave(profile);
    });
    watcher->setFuture(QtConcurrent::run(
        [service = m_keychainService, id = IdText::of(profile.id), values = secrets.values, gone] {
            return ProfileSecrets::write(SecretsStore(service), id, values, gone);
        }));
}

void ProfileEditorModel::finishSave(const AgentProfile &profile)
{
    // Checked again because the store may have been destroyed while the keychain was working; the
    // QPointer is null then.
    if (!m_store)
        return;
    Profiles::saveProfile(*m_store, profile);
    // Brought up to date so that another save from this editor compares against what is stored
    // now.
    m_storedSecrets = ProfileSecrets::storedNames(profile.extraEnv);
    m_isNew = false;
    Q_EMIT changed();
    Q_EMIT closeRequested();
}

void ProfileEditorModel::remove()
{
    // A new profile has no stored counterpart to delete.
    if (!m_store || m_isNew)
        return;
    int using_ = 0;
    for (const TaskItem &t : m_store->tasks()) {
        // Archived tasks do not hold a profile back: three tasks using it, one of them archived,
        // lead to a question about 2.
        if (t.profileID == m_draft.id && !t.archived)
            ++using_;
    }
    if (using_ == 0) {
        removeNow();
        return;
    }
    assign(m_removeQuestion, AgentTexts::removeQuestion(using_));
}

void ProfileEditorModel::confirmRemove()
{
    // The question's text doubles as the pending state: without one, or after keepProfile()
    // cleared it, a confirmation removes nothing.
    if (m_removeQuestion.isEmpty())
        return;
    removeNow();
}

void ProfileEditorModel::keepProfile()
{
    assign(m_removeQuestion, QString());
}

void ProfileEditorModel::removeNow()
{
    if (!m_store)
        return;
    m_removeQuestion.clear();
    Profiles::deleteProfile(*m_store, m_draft.id);
    // Its secrets go with it, off the window's thread; a keychain that
    // cannot be reached keeps items nobody reads any more.
    if (!m_storedSecrets.isEmpty()) {
        (void)QtConcurrent::run([service = m_keychainService, id = IdText::of(m_draft.id), names = m_storedSecrets] {
            (void)ProfileSecrets::write(SecretsStore(service), id, {}, names);
        });
    }
    // Cleared only after the background run has taken its own copy of the names.
    m_storedSecrets.clear();
    Q_EMIT changed();
    Q_EMIT closeRequested();
}

void ProfileEditorModel::generateAvatar()
{
    // Passes the draft with its unsaved edits; a request is dropped while one for the same id is
    // running.
    if (m_store && !generating())
        m_store->generateAvatar(m_draft);
}
