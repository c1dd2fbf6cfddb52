/*
 * Holds the names, shown values and editor state on the model's own thread and sends store and
 * keychain calls to a worker through run(). A job works on copies of the store, project and names;
 * its continuation returns to the model's thread, and those tied to a project drop their answer if
 * another project has been chosen since. Successful writes don't patch the list: they end in
 * reload(), which reads the names again and rebuilds the rows. Shown values are masked by a
 * one-second tick that compares each reveal's deadline with the clock.
 */
#include "ProjectSecretsModel.h"

#include "Model/TextRules.h"
#include "Secrets/KeychainLock.h"

#include <QFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <time.h>

namespace {

qint64 bootMsecs()
{
    timespec now{};
    // Seconds and nanoseconds become whole milliseconds: 12 s and 345678901 ns give 12345.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// What a write came back with: empty when it went through.
struct Outcome
{
    QString failure;
};

} // namespace

ProjectSecretsModel::ProjectSecretsModel(QObject *parent)
    : ProjectSecretsModel(SecretsStore(), parent)
{
}

ProjectSecretsModel::ProjectSecretsModel(SecretsStore store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(std::move(store))
    , m_clock(bootMsecs)
{
    // A single thread is what keeps calls in order, so a reload queued after a write lists the
    // names as that write left them.
    m_pool.setMaxThreadCount(1);
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &ProjectSecretsModel::expireReveals);
}

ProjectSecretsModel::~ProjectSecretsModel()
{
    // Blocks until running and queued jobs end, so destruction can take as long as a slow keychain
    // call.
    m_pool.waitForDone();
}

template<typename Work, typename Then>
void ProjectSecretsModel::run(Work work, Then then)
{
    // Counts jobs not yet answered. The signals fire only on the way from 0 to 1 and back, and
    // stateChanged goes with busyChanged because canSave depends on busy().
    ++m_pending;
    if (m_pending == 1) {
        Q_EMIT busyChanged();
        Q_EMIT stateChanged();
    }
    using Result = std::invoke_result_t<Work &>;
    // Passing this as the context runs the continuation on the model's thread, so the members need
    // no lock.
    QtConcurrent::run(&m_pool, std::move(work)).then(this, [this, then = std::move(then)](Result result) mutable {
        // Runs before the count goes down: a reload() started in here takes it from 1 to 2 and
        // then back to 1, so busy holds and idle waits for the follow-up job too.
        then(std::move(result));
        if (--m_pending == 0) {
            Q_EMIT busyChanged();
            Q_EMIT stateChanged();
            Q_EMIT idle();
        }
    });
}

int ProjectSecretsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant ProjectSecretsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString &name = m_names[index.row()];
    switch (role) {
    case NameRole:
    case Qt::DisplayRole: return name;
    case RevealedRole: return m_revealed.contains(name);
    // The mask has the same ten dots whatever the length of the value, which isn't held here until
    // it is revealed.
    case ValueRole: return m_revealed.value(name, QStringLiteral("••••••••••"));
    case EditingRole: return m_editing && *m_editing == name;
    }
    return {};
}

QHash<int, QByteArray> ProjectSecretsModel::roleNames() const
{
    return {{NameRole, "name"}, {RevealedRole, "revealed"}, {ValueRole, "value"}, {EditingRole, "editing"}};
}

void ProjectSecretsModel::setProjectId(const QString &id)
{
    if (id == m_projectID)
        return;
    m_projectID = id;
    m_revealed.clear();
    m_editing.reset();
    m_removing.reset();
    m_error.clear();
    Q_EMIT projectIdChanged();
    // Empties the list at once, so the previous project's names don't stand under the new id while
    // reload() is waiting.
    setNames({});
    Q_EMIT stateChanged();
    reload();
}

void ProjectSecretsModel::setNames(const QStringList &names)
{
    const int before = int(m_names.size());
    beginResetModel();
    m_names = names;
    // A name that has left the list loses its shown value as well. erase returns the next
    // iterator, so the loop advances on both branches.
    for (auto it = m_revealed.begin(); it != m_revealed.end();)
        it = m_names.contains(it.key()) ? std::next(it) : m_revealed.erase(it);
    endResetModel();
    if (before != m_names.size())
        Q_EMIT countChanged();
    Q_EMIT stateChanged();
}

void ProjectSecretsModel::rowsChanged()
{
    // An empty list has no first or last index to report.
    if (!m_names.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_names.size()) - 1));
}

void ProjectSecretsModel::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT stateChanged();
}

void ProjectSecretsModel::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    Q_EMIT lockedChanged();
}

void ProjectSecretsModel::setDraftName(const QString &name)
{
    if (name == m_draftName)
        return;
    m_draftName = name;
    // The message from the last attempt may be about the old name, so it goes on the first change.
    // setDraftValue leaves it in place.
    m_error.clear();
    Q_EMIT stateChanged();
}

void ProjectSecretsModel::setDraftValue(const QString &value)
{
    if (value == m_draftValue)
        return;
    m_draftValue = value;
    Q_EMIT stateChanged();
}

QString ProjectSecretsModel::nameProblem() const
{
    // The name as typed: surrounding spaces show the pattern message.
    return m_draftName.isEmpty() ? QString() : SecretsStore::nameProblem(m_draftName).value_or(QString());
}

bool ProjectSecretsModel::canSave() const
{
    if (!m_editing || busy() || m_draftName.isEmpty() || !nameProblem().isEmpty())
        return false;
    // A new secret needs a value. For an existing one an empty draft is allowed and means that the
    // stored value stays.
    return !(m_editing->isEmpty() && m_draftValue.isEmpty());
}

QString ProjectSecretsModel::removeTitle() const
{
    return m_removing ? QStringLiteral("Apagar o segredo ") + *m_removing + QLatin1Char('?') : QString();
}

void ProjectSecretsModel::reload()
{
    if (m_projectID.isEmpty())
        return;
    const SecretsStore store = m_store;
    const QString project = m_projectID;
    run([store, project] { return Listing{store.names(project), KeychainLock::locked()}; },
        [this, project](Listing listing) {
            // The project may have changed while the job waited its turn; these names would then
            // belong to the wrong list.
            if (project != m_projectID)
                return;
            setNames(listing.names);
            // An unknown lock state is shown as unlocked.
            setLocked(listing.locked.value_or(false));
        });
}

void ProjectSecretsModel::drop()
{
    m_revealed.clear();
    m_timers.clear();
    m_tick.stop();
    m_editing.reset();
    m_removing.reset();
    m_draftName.clear();
    m_draftValue.clear();
    m_error.clear();
    rowsChanged();
    Q_EMIT stateChanged();
}

void ProjectSecretsModel::toggleReveal(const QString &name)
{
    // remove returns how many entries it took out, so a value that is showing is hidden right
    // here, without a keychain call.
    if (m_revealed.remove(name)) {
        rowsChanged();
        return;
    }
    const SecretsStore store = m_store;
    const QString project = m_projectID;
    run([store, project, name] { return store.value(project, name); },
        [this, project, name](std::optional<QString> value) {
            if (project != m_projectID)
                return;
            if (!value) {
                setError(QStringLiteral("Não consegui ler ") + name + QStringLiteral(" do Chaveiro."));
                return;
            }
            m_revealed.insert(name, *value);
            // Each reveal keeps its own deadline; a later hide or reveal
            // leaves it be, and it masks only the text it showed.
            m_timers.append({name, Reveal{*value, m_clock() + revealMsecs}});
            if (!m_tick.isActive())
                m_tick.start();
            rowsChanged();
        });
}

void ProjectSecretsModel::expireReveals()
{
    const qint64 now = m_clock();
    bool masked = false;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        // A deadline equal to the current time counts as over. With a one-second tick, masking can
        // come up to about a second late.
        if (it->second.until > now) {
            ++it;
            continue;
        }
        // Shown at 0 s, hidden at 5 and shown again at 10 with the same text, a value is masked by
        // the first deadline at 20. If the text has changed in between, that deadline is discarded
        // and the value stays until 30.
        const auto shown = m_revealed.constFind(it->first);
        if (shown != m_revealed.cend() && *shown == it->second.value) {
            m_revealed.remove(it->first);
            masked = true;
        }
        it = m_timers.erase(it);
    }
    if (m_timers.isEmpty())
        m_tick.stop();
    if (masked)
        rowsChanged();
}

void ProjectSecretsModel::startEditing(const QString &name)
{
    m_error.clear();
    m_draftName = name;
    m_draftValue.clear();
    // An empty name means the editor for a new secret, while no value at all means that no editor
    // is open. The value draft starts empty because the stored value isn't loaded for editing.
    m_editing = name;
    rowsChanged();
    Q_EMIT stateChanged();
}

void ProjectSecretsModel::startNew() { startEditing(QString()); }

void ProjectSecretsModel::cancelEditing()
{
    m_editing.reset();
    m_error.clear();
    rowsChanged();
    Q_EMIT stateChanged();
}

void ProjectSecretsModel::commit()
{
    // canSave() isn't consulted here, so the name is checked again below. While a job is pending
    // the call does nothing.
    if (!m_editing || busy())
        return;
    // The live check sees the name as typed, but this one sees it trimmed, so Return can save a
    // name whose only problem was the spaces around it.
    const QString name = TextRules::trimmed(m_draftName);
    if (const auto problem = SecretsStore::nameProblem(name)) {
        setError(*problem);
        return;
    }
    const QString old = *m_editing;
    const bool isNew = old.isEmpty();
    // Checked against the names last loaded. Saving A as A passes, while saving A as B is refused
    // when B is listed.
    if ((isNew || name != old) && m_names.contains(name)) {
        setError(QStringLiteral("Já existe um segredo ") + name + QStringLiteral(". Edite o que está na lista."));
        return;
    }
    const SecretsStore store = m_store;
    const QString project = m_projectID;
    const QString value = m_draftValue;
    run(
        [store, project, old, name, value, isNew] {
            try {
                if (isNew) {
                    store.set(project, name, value);
                } else {
                    // The rename comes first so that set() then writes under the new name. It is
                    // called even when the name is unchanged.
                    store.rename(project, old, name);
                    if (!value.isEmpty())
                        store.set(project, name, value);
                }
                return Outcome{};
            } catch (const SecretsStore::Failure &failure) {
                // The failure crosses back to the model's thread as text, where an empty text
                // means success.
                return Outcome{failure.message()};
            }
        },
        [this, project](Outcome outcome) {
            if (project != m_projectID)
                return;
            if (!outcome.failure.isEmpty()) {
                setError(outcome.failure); // the editor stays open with its drafts
                reload();                  // only to learn whether the keychain is locked
                return;
            }
            m_draftValue.clear();
            m_editing.reset();
            // A shown value may be the one just replaced, so all are masked again.
            m_revealed.clear();
            Q_EMIT stateChanged();
            reload();
        });
}

void ProjectSecretsModel::askRemove(const QString &name)
{
    m_removing = name;
    Q_EMIT stateChanged();
}

void ProjectSecretsModel::cancelRemove()
{
    m_removing.reset();
    Q_EMIT stateChanged();
}

void ProjectSecretsModel::confirmRemove()
{
    // Copied before the reset, so the confirmation closes at once and a second confirm finds no
    // name and starts no job.
    const std::optional<QString> name = m_removing;
    m_removing.reset();
    Q_EMIT stateChanged();
    if (!name)
        return;
    const SecretsStore store = m_store;
    const QString project = m_projectID;
    run(
        [store, project, name] {
            try {
                store.remove(project, *name);
                return Outcome{};
            } catch (const SecretsStore::Failure &failure) {
                return Outcome{failure.message()};
            }
        },
        [this, project](Outcome outcome) {
            if (project != m_projectID)
                return;
            if (!outcome.failure.isEmpty())
                setError(outcome.failure);
            else
                reload();
        });
}

void ProjectSecretsModel::unlock()
{
    run([] { return KeychainLock::unlock(); },
        [this](QString failure) {
            if (!failure.isEmpty())
                setError(failure);
            // Runs after a failed unlock too, since it is reload() that refreshes the locked flag.
            // It doesn't clear the error set just above.
            reload();
        });
}
