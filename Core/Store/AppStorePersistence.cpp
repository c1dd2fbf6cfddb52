// Loading and saving the state file, and the event offsets at start-up.

#include "Store/AppStore.h"

#include "Foundation/Paths.h"
#include "Store/EventOffsets.h"
#include "Store/PersistedState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

// The state waiting to be written, handed from the main thread to the file
// thread. Only the latest one matters: a newer save replaces an older one
// that has not been written yet.
struct AppStore::SaveSlot
{
    QMutex mutex;
    std::optional<PersistedState> next;
    bool writerScheduled = false;
};

namespace {

// Encodes and writes one document; an empty text on success, else why not.
QString writeState(const PersistedState &doc)
{
    const QByteArray bytes = doc.encode();
    QSaveFile file(Paths::state());
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The state may hold environment lines with secrets: the owner only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace

AppStore::Persistable AppStore::persistable(const QList<Project> &projects,
                                            const QList<TaskItem> &tasks,
                                            const std::optional<QUuid> &selected)
{
    Persistable out;
    for (const Project &p : projects) {
        if (!p.isDemo())
            out.projects.append(p);
    }
    for (const TaskItem &t : tasks) {
        if (!t.isDemo())
            out.tasks.append(t);
    }
    if (selected) {
        for (const Project &p : out.projects) {
            if (p.id == *selected) {
                out.selected = selected;
                break;
            }
        }
    }
    if (!out.selected && !out.projects.isEmpty())
        out.selected = out.projects.first().id;
    return out;
}

void AppStore::save()
{
    // An unreadable state file that could not be copied aside is the user's
    // only copy of their work: never write over it.
    if (m_saveBlocked)
        return;

    const Persistable kept = persistable(m_projects, m_tasks, m_selectedProjectID);
    QSet<QUuid> keptProjects;
    for (const Project &p : kept.projects)
        keptProjects.insert(p.id);

    PersistedState doc;
    doc.projects = kept.projects;
    doc.tasks = kept.tasks;
    doc.selectedProjectID = kept.selected;
    doc.profiles = m_profiles;
    doc.maestroProfileID = m_maestroProfileID;
    for (const ScheduledRequest &s : m_scheduled) {
        if (keptProjects.contains(s.projectID))
            doc.scheduled.append(s);
    }

    if (!m_saveSlot)
        m_saveSlot = std::make_shared<SaveSlot>();
    const std::shared_ptr<SaveSlot> slot = m_saveSlot;
    QMutexLocker lock(&slot->mutex);
    slot->next = std::move(doc);
    if (slot->writerScheduled)
        return;
    slot->writerScheduled = true;
    lock.unlock();

    QFuture<void> writer = QtConcurrent::run(m_fileQueue->pool(), [slot, store = this] {
        for (;;) {
            QMutexLocker guard(&slot->mutex);
            if (!slot->next) {
                slot->writerScheduled = false;
                return;
            }
            PersistedState doc = std::move(*slot->next);
            slot->next.reset();
            guard.unlock();
            const QString failure = writeState(doc);
            if (!failure.isEmpty()) {
                // The store outlives this job: it waits for the file thread
                // before it goes away, and a report still queued then is
                // dropped with it.
                QMetaObject::invokeMethod(
                    store, [store, failure] { store->reportSaveFailure(failure); },
                    Qt::QueuedConnection);
            }
        }
    });
    Q_UNUSED(writer);
}

void AppStore::waitForWrites()
{
    m_fileQueue->pool()->waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void AppStore::reportSaveFailure(const QString &reason)
{
    setErrorMessage(QStringLiteral("Não consegui salvar o estado em %1 (%2). Suas últimas mudanças "
                                   "ainda não estão no disco: libere espaço ou confira as permissões "
                                   "da pasta; o Varnel tenta de novo na próxima mudança.")
                        .arg(QDir::toNativeSeparators(Paths::state()), reason));
}

std::optional<QString> AppStore::copyAside(const QString &path) const
{
    const QDir root(Paths::root());
    const qint64 seconds = now().toSecsSinceEpoch();
    QString backup = root.filePath(QStringLiteral("state-ilegivel-%1.json").arg(seconds));
    for (int n = 2; QFileInfo::exists(backup); ++n)
        backup = root.filePath(QStringLiteral("state-ilegivel-%1-%2.json").arg(seconds).arg(n));
    if (!QFile::copy(path, backup))
        return std::nullopt;
    QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return backup;
}

void AppStore::load()
{
    const QString path = Paths::state();
    QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return; // a first start: nothing saved yet

    std::optional<PersistedState> doc;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            doc = PersistedState::decode(bytes);
        file.close();
    }

    if (!doc) {
        // Keep the file the user's work is in before anything can replace it.
        const std::optional<QString> backup = copyAside(path);
        if (backup) {
            setErrorMessage(QStringLiteral("Não consegui ler o estado salvo. Guardei uma cópia em ")
                            + QDir::toNativeSeparators(*backup)
                            + QStringLiteral(" e comecei do zero."));
        } else {
            m_saveBlocked = true;
            setErrorMessage(
                QStringLiteral("Não consegui ler o estado salvo em %1 nem guardar uma cópia dele. "
                               "Comecei do zero sem gravar nada por cima desse arquivo: confira as "
                               "permissões dele (ou copie-o para um lugar seguro) e abra o Varnel "
                               "de novo.")
                    .arg(QDir::toNativeSeparators(path)));
        }
        return;
    }

    if (doc->droppedElements > 0) {
        // Some records could not be read (a damaged entry, or a file written
        // by a newer version): the next save would lose them for good, so
        // the file as it was is kept first.
        const std::optional<QString> backup = copyAside(path);
        if (backup) {
            setErrorMessage(QStringLiteral("Não consegui ler %1 registro(s) do estado salvo e eles "
                                           "ficaram de fora. Guardei uma cópia do arquivo original em "
                                           "%2.")
                                .arg(doc->droppedElements)
                                .arg(QDir::toNativeSeparators(*backup)));
        } else {
            m_saveBlocked = true;
            setErrorMessage(QStringLiteral("Não consegui ler %1 registro(s) do estado salvo em %2 nem "
                                           "guardar uma cópia dele. Abri o que deu, mas não vou gravar "
                                           "nada por cima desse arquivo: copie-o para um lugar seguro e "
                                           "abra o Varnel de novo.")
                                .arg(doc->droppedElements)
                                .arg(QDir::toNativeSeparators(path)));
        }
    }

    setProjects(doc->projects);

    const QSet<QUuid> live = m_services.liveSessionIDs();
    QList<TaskItem> tasks = doc->tasks;
    for (TaskItem &t : tasks) {
        if (t.isBusy())
            t.status = live.contains(t.id) ? TaskStatus::running : TaskStatus::idle;
    }
    setTasks(std::move(tasks));
    setProfiles(doc->profiles);
    setMaestroProfileID(doc->maestroProfileID);
    setScheduled(doc->scheduled);
    std::optional<QUuid> selected = doc->selectedProjectID;
    if (!selected && !m_projects.isEmpty())
        selected = m_projects.first().id;
    setSelectedProjectID(selected);

    const QMap<QUuid, quint64> saved = EventOffsets::load();
    const QDir events(Paths::events());
    for (const TaskItem &t : std::as_const(m_tasks)) {
        const QFileInfo eventFile(
            events.filePath(t.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jsonl")));
        const bool known = eventFile.exists();
        const quint64 size = known ? quint64(eventFile.size()) : 0;
        if (live.contains(t.id) && saved.contains(t.id) && known && saved.value(t.id) <= size)
            offsets.insert(t.id, saved.value(t.id));
        else
            offsets.insert(t.id, size);
    }
}
