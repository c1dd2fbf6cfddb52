// Loading and saving the state file, and the event offsets at start-up.

#include "Store/AppStore.h"

#include "Foundation/Paths.h"
#include "Store/EventOffsets.h"
#include "Store/PersistedState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    const QByteArray bytes = doc.encode();

    QSaveFile file(Paths::state());
    if (!file.open(QIODevice::WriteOnly)) {
        reportSaveFailure(file.errorString());
        return;
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        reportSaveFailure(reason);
        return;
    }
    if (!file.commit())
        reportSaveFailure(file.errorString());
}

void AppStore::reportSaveFailure(const QString &reason)
{
    setErrorMessage(QStringLiteral("Não consegui salvar o estado em %1 (%2). Suas últimas mudanças "
                                   "ainda não estão no disco: libere espaço ou confira as permissões "
                                   "da pasta; o Varnel tenta de novo na próxima mudança.")
                        .arg(QDir::toNativeSeparators(Paths::state()), reason));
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
        const QDir root(Paths::root());
        const qint64 seconds = now().toSecsSinceEpoch();
        QString backup = root.filePath(QStringLiteral("state-ilegivel-%1.json").arg(seconds));
        for (int n = 2; QFileInfo::exists(backup); ++n)
            backup = root.filePath(QStringLiteral("state-ilegivel-%1-%2.json").arg(seconds).arg(n));
        if (QFile::copy(path, backup)) {
            setErrorMessage(QStringLiteral("Não consegui ler o estado salvo. Guardei uma cópia em ")
                            + QDir::toNativeSeparators(backup)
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
