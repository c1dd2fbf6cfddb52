// Loading and saving the state file, and the event offsets at start-up.

#include "Foundation/IdText.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"
#include "Model/StoredQueue.h"
#include "Store/EventOffsets.h"
#include "Store/PersistedState.h"
#include "Store/StateWriter.h"
#include "Store/TaskRepository.h"
#include "Store/StepFiles.h"
#include "Terminal/Terminals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <utility>

// The state waiting to be written, handed from the main thread to the file
// thread. Only the latest one matters: a newer save replaces an older one
// that has not been written yet, and holds every change the older one held.
struct AppStore::SaveSlot
{
    QMutex mutex;
    // Its tasks aside, in nextTasks: the file thread copies them into it.
    std::optional<PersistedState> next;
    QList<std::shared_ptr<const TaskItem>> nextTasks;
    // The event read positions whose effects this state holds: written
    // right after it, never before, so a restart never skips an event whose
    // effect was not saved.
    QMap<QUuid, quint64> nextOffsets;
    quint64 nextNumber = 0;
    bool writerScheduled = false;
    // Used by the one writer job at a time, and by the load before any.
    StateWriter writer{Paths::state()};
    // The offsets last written, by the writer job.
    std::optional<QMap<QUuid, quint64>> offsetsWritten;
};

AppStore::SaveSlot &AppStore::saveSlot()
{
    if (!m_saveSlot)
        m_saveSlot = std::make_shared<SaveSlot>();
    return *m_saveSlot;
}

AppStore::Persistable AppStore::persistable(const QList<Project> &projects,
                                            const QList<TaskItem> &tasks,
                                            const std::optional<QUuid> &selected)
{
    Persistable out;
    for (const Project &p : projects) {
        if (!p.isDemo())
            out.projects.append(p);
    }
    // Without a demonstration task the list is shared as it is, not copied.
    if (std::none_of(tasks.cbegin(), tasks.cend(), [](const TaskItem &t) { return t.isDemo(); })) {
        out.tasks = tasks;
    } else {
        for (const TaskItem &t : tasks) {
            if (!t.isDemo())
                out.tasks.append(t);
        }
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
    save(nullptr);
}

void AppStore::save(std::function<void(bool)> done)
{
    // An unreadable state file that could not be copied aside is the user's
    // only copy of their work: never write over it.
    if (m_saveBlocked) {
        if (done)
            done(false);
        return;
    }

    // The tasks go as copies that never change (TaskRepository::frozenTasks),
    // not as the list itself: a list shared with the file thread would be
    // copied whole, every task of it, by the next change of any task while
    // the save is under way.
    QList<std::shared_ptr<const TaskItem>> frozen = m_taskRepo->frozenTasks();
    const auto demo = [](const std::shared_ptr<const TaskItem> &t) { return t->isDemo(); };
    if (std::any_of(frozen.cbegin(), frozen.cend(), demo))
        frozen.removeIf(demo);
    const Persistable kept = persistable(m_catalog->projects(), {}, m_catalog->selectedProjectID());
    QSet<QUuid> keptProjects;
    for (const Project &p : kept.projects)
        keptProjects.insert(p.id);

    PersistedState doc;
    doc.projects = kept.projects;
    doc.selectedProjectID = kept.selected;
    doc.profiles = m_catalog->profiles();
    doc.maestroProfileID = m_catalog->maestroProfileID();
    for (const ScheduledRequest &s : m_catalog->scheduled()) {
        if (keptProjects.contains(s.projectID))
            doc.scheduled.append(s);
    }
    const IdValueMap &queues = m_live->deliveryQueues();
    for (auto it = queues.constBegin(); it != queues.constEnd(); ++it) {
        if (keptProjects.contains(it.key()) && it->canConvert<StoredQueue>())
            doc.deliveryQueues.append(it->value<StoredQueue>());
    }

    const quint64 number = ++m_saveNumber;
    if (done)
        m_saveWaiters.emplace_back(number, std::move(done));
    m_offsetsQueued = settledOffsets();

    saveSlot();
    const std::shared_ptr<SaveSlot> slot = m_saveSlot;
    QMutexLocker lock(&slot->mutex);
    slot->next = std::move(doc);
    slot->nextTasks = std::move(frozen);
    slot->nextOffsets = m_offsetsQueued;
    slot->nextNumber = number;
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
            const QList<std::shared_ptr<const TaskItem>> tasks = std::exchange(slot->nextTasks, {});
            const QMap<QUuid, quint64> offsets = slot->nextOffsets;
            const quint64 number = slot->nextNumber;
            guard.unlock();
            doc.tasks.reserve(tasks.size());
            for (const std::shared_ptr<const TaskItem> &task : tasks)
                doc.tasks.append(*task);
            const QString failure = slot->writer.write(doc);
            // Written again only when they moved: most saves change no task's
            // read position, and the file holds one for every task.
            if (failure.isEmpty() && (!slot->offsetsWritten || *slot->offsetsWritten != offsets)
                && EventOffsets::save(offsets))
                slot->offsetsWritten = offsets;
            // The store outlives this job: it waits for the file thread
            // before it goes away, and a report still queued then is dropped
            // with it.
            QMetaObject::invokeMethod(
                store, [store, number, failure] { store->stateWritten(number, failure); },
                Qt::QueuedConnection);
        }
    });
    Q_UNUSED(writer);
}

QCoro::Task<bool> AppStore::saveConfirmed()
{
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> written = promise->future();
    promise->start();
    save([promise](bool ok) {
        promise->addResult(ok);
        promise->finish();
    });
    co_return co_await written;
}

void AppStore::stateWritten(quint64 number, const QString &failure)
{
    if (!failure.isEmpty())
        reportSaveFailure(failure);
    // Every save asked for up to this one is answered by it: the document
    // written holds all their changes.
    std::vector<std::function<void(bool)>> answered;
    while (!m_saveWaiters.empty() && m_saveWaiters.front().first <= number) {
        answered.push_back(std::move(m_saveWaiters.front().second));
        m_saveWaiters.pop_front();
    }
    for (const auto &done : answered)
        done(failure.isEmpty());
}

void AppStore::waitForWrites()
{
    m_fileQueue->pool()->waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void AppStore::reportSaveFailure(const QString &reason)
{
    m_navigation->reportError(QStringLiteral("Não consegui salvar o estado em %1 (%2). Suas últimas mudanças "
                                   "ainda não estão no disco: libere espaço ou confira as permissões "
                                   "da pasta; o Varnel tenta de novo na próxima mudança.")
                        .arg(QDir::toNativeSeparators(Paths::state()), reason));
}

namespace {

// The longest project memory a start keeps: every new agent of the project
// gets it in its first prompt. Agents grow it by short lines; only a text
// put into the state file by hand comes near this.
constexpr qsizetype kMemoryKeptChars = 100000;

// A copy of the file in the data folder under a fresh name made of `prefix`
// and the time; none when it cannot be made.
std::optional<QString> copyAsideAs(const QString &path, const QString &prefix, qint64 seconds)
{
    const QDir root(Paths::root());
    QString backup = root.filePath(QStringLiteral("%1-%2.json").arg(prefix).arg(seconds));
    for (int n = 2; QFileInfo::exists(backup) || QFileInfo(backup).isSymLink(); ++n)
        backup = root.filePath(QStringLiteral("%1-%2-%3.json").arg(prefix).arg(seconds).arg(n));
    if (!QFile::copy(path, backup))
        return std::nullopt;
    QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return backup;
}

// What the person is told of a state file above the size bound: its name
// and size, the copy, what was cut, and what the next save does with it.
QString largeStateText(const QString &path, qint64 size, const PersistedState &doc,
                       const std::optional<QString> &copy)
{
    const double mb = double(size) / (1 << 20);
    const QString megabytes = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(mb, 'f', mb < 10 ? 1 : 0);
    QString text = QStringLiteral("O arquivo de estado %1 tem %2 MB, muito mais do que o Varnel costuma gravar.")
                       .arg(QDir::toNativeSeparators(path), megabytes);
    if (copy)
        text += QStringLiteral(" Antes de gravar qualquer coisa, guardei uma cópia dele como estava em %1.")
                    .arg(QDir::toNativeSeparators(*copy));
    if (doc.cutTexts > 0) {
        text += QStringLiteral(" Pra não tomar a memória do computador, %1 texto(s) com mais de %2 caracteres "
                               "(pedidos, últimas mensagens, resumos de passos) ficaram só com o começo")
                    .arg(doc.cutTexts)
                    .arg(PersistedState::keptTextChars);
        text += copy ? QStringLiteral("; o texto inteiro está na cópia.")
                     : QStringLiteral(". Não consegui guardar uma cópia dele, então não vou gravar nada até o "
                                      "Varnel abrir de novo: libere %1 MB no disco (ou copie o arquivo para um "
                                      "lugar seguro) e abra o Varnel de novo.")
                           .arg(megabytes);
    } else {
        text += QStringLiteral(" Li tudo o que ele tinha: nenhuma tarefa ou passo ficou de fora.");
        if (!copy)
            text += QStringLiteral(" Não consegui guardar uma cópia dele, mas a próxima gravação guarda tudo o que ele "
                                   "tinha.");
    }
    bool stepsInside = false;
    for (const TaskItem &t : doc.tasks)
        stepsInside = stepsInside || (!t.turns.isEmpty() && !doc.stepFiles.contains(t.id));
    if (stepsInside)
        text += QStringLiteral(" Os passos das tarefas que estavam dentro dele vão para arquivos próprios na pasta "
                               "%1, e o arquivo de estado fica menor na próxima gravação.")
                    .arg(QDir::toNativeSeparators(StepFiles::folder(path)));
    return text;
}

} // namespace

std::optional<QString> AppStore::copyAside(const QString &path) const
{
    return copyAsideAs(path, QStringLiteral("state-ilegivel"), now().toSecsSinceEpoch());
}

void AppStore::load()
{
    const QString path = Paths::state();
    QFileInfo info(path);
    if (info.isSymLink()) {
        // The state file is never followed through a link: whatever it
        // points at is left alone, and the first save puts a plain file in
        // the link's place.
        m_navigation->reportError(QStringLiteral("O arquivo de estado %1 é um link simbólico, e o Varnel não segue links "
                                       "nesse lugar. Comecei do zero e, na próxima gravação, troco o link por um "
                                       "arquivo comum; o arquivo para onde ele aponta não é alterado. Se o estado "
                                       "salvo estava lá, feche o Varnel e copie esse arquivo para %1.")
                            .arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!info.exists())
        return; // a first start: nothing saved yet

    // A file far larger than the app writes is read with its texts bound,
    // and kept aside as it was before anything is saved over it.
    const qint64 size = info.size();
    const bool large = size > PersistedState::largeFileBound();
    std::optional<PersistedState> doc;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        doc = PersistedState::read(file, large ? PersistedState::keptTextChars : 0);
        file.close();
    }

    if (!doc) {
        // Keep the file the user's work is in before anything can replace it.
        const std::optional<QString> backup = copyAside(path);
        if (backup) {
            m_navigation->reportError(QStringLiteral("Não consegui ler o estado salvo. Guardei uma cópia em ")
                            + QDir::toNativeSeparators(*backup)
                            + QStringLiteral(" e comecei do zero."));
        } else {
            m_saveBlocked = true;
            m_navigation->reportError(
                QStringLiteral("Não consegui ler o estado salvo em %1 nem guardar uma cópia dele. "
                               "Comecei do zero sem gravar nada por cima desse arquivo: confira as "
                               "permissões dele (ou copie-o para um lugar seguro) e abra o Varnel "
                               "de novo.")
                    .arg(QDir::toNativeSeparators(path)));
        }
        return;
    }

    QStringList problems;
    std::optional<QString> largeCopy;
    if (large) {
        largeCopy = copyAsideAs(path, QStringLiteral("state-grande"), now().toSecsSinceEpoch());
        problems.append(largeStateText(path, size, *doc, largeCopy));
        // What was cut lives only in the file: nothing is written over it
        // while no copy holds it.
        if (!largeCopy && doc->cutTexts > 0)
            m_saveBlocked = true;
    }

    // A step file read only in part is named with what was kept of it; it
    // is copied aside before the next save can write over it.
    int stepsUnread = 0;
    for (const StepFiles::Damage &damage : std::as_const(doc->damagedSteps)) {
        stepsUnread += damage.lost < 0 ? 1 : damage.lost;
        QString title;
        for (const TaskItem &t : std::as_const(doc->tasks)) {
            if (t.id == damage.task)
                title = t.title;
        }
        const QString file = QDir::toNativeSeparators(damage.path);
        QString text = damage.lost < 0
            ? QStringLiteral("%1 arquivo de passos %2 (tarefa \"%3\"): a tarefa abriu sem esses passos.")
                  .arg(QFileInfo::exists(damage.path) || QFileInfo(damage.path).isSymLink()
                           ? QStringLiteral("Não consegui ler nada do")
                           : QStringLiteral("Não achei o"),
                       file, title)
            : QStringLiteral("O arquivo de passos %1 (tarefa \"%2\") está danificado: abri os %3 passo(s) que deu pra "
                             "ler, e %4 ficou(aram) de fora.")
                  .arg(file, title)
                  .arg(damage.kept)
                  .arg(damage.lost);
        if (const std::optional<QString> backup =
                copyAsideAs(damage.path, QStringLiteral("passos-ilegiveis"), now().toSecsSinceEpoch()))
            text += QStringLiteral(" Guardei uma cópia do arquivo como estava em %1.").arg(QDir::toNativeSeparators(*backup));
        else if (QFileInfo::exists(damage.path)) {
            m_saveBlocked = true;
            text += QStringLiteral(" Não consegui guardar uma cópia dele, então não vou gravar nada até o Varnel abrir "
                                   "de novo: copie-o para um lugar seguro antes.");
        }
        problems.append(text);
    }

    if (doc->unreadParts > stepsUnread) {
        // Something could not be read as it was written (a damaged entry, or
        // a file written by a newer version): the next save would lose it
        // for good, so the file as it was is kept first.
        const int unread = doc->unreadParts - stepsUnread;
        const std::optional<QString> backup = largeCopy ? largeCopy : copyAside(path);
        if (backup) {
            problems.prepend(QStringLiteral("Não consegui ler por inteiro %1 registro(s) do estado salvo: o que "
                                            "não deu pra ler ficou de fora. Guardei uma cópia do arquivo original "
                                            "em %2.")
                                 .arg(unread)
                                 .arg(QDir::toNativeSeparators(*backup)));
        } else {
            m_saveBlocked = true;
            problems.prepend(QStringLiteral("Não consegui ler por inteiro %1 registro(s) do estado salvo em %2 nem "
                                            "guardar uma cópia dele. Abri o que deu, mas não vou gravar nada por "
                                            "cima desse arquivo: copie-o para um lugar seguro e abra o Varnel de "
                                            "novo.")
                                 .arg(unread)
                                 .arg(QDir::toNativeSeparators(path)));
        }
    }

    // A memory too long to hand to every agent is cut at a line's end, its
    // whole text kept in a file of its own first.
    for (Project &project : doc->projects) {
        if (!project.memory || project.memory->size() <= kMemoryKeptChars)
            continue;
        const QString whole = *project.memory;
        const QDir root(Paths::root());
        QString aside = root.filePath(
            QStringLiteral("memoria-%1-%2.txt").arg(IdText::of(project.id)).arg(now().toSecsSinceEpoch()));
        if (!PrivateFiles::writeAtomically(aside, whole.toUtf8())) {
            problems.append(QStringLiteral("A memória do projeto %1 em %2 tem %3 caracteres, demais pra mandar a cada "
                                           "agente, e não consegui guardar uma cópia dela pra encurtar: deixei como "
                                           "está. Encurte a memória nos ajustes do projeto.")
                                .arg(project.name, QDir::toNativeSeparators(path), QString::number(whole.size())));
            continue;
        }
        qsizetype cut = whole.lastIndexOf(QLatin1Char('\n'), kMemoryKeptChars);
        if (cut <= 0)
            cut = kMemoryKeptChars;
        project.memory = whole.left(cut);
        problems.append(QStringLiteral("A memória do projeto %1 em %2 tinha %3 caracteres, demais pra mandar a cada "
                                       "agente: fiquei com os primeiros %4 e guardei o texto inteiro em %5.")
                            .arg(project.name, QDir::toNativeSeparators(path), QString::number(whole.size()),
                                 QString::number(cut), QDir::toNativeSeparators(aside)));
    }
    if (!problems.isEmpty())
        m_navigation->reportError(problems.join(QStringLiteral("\n\n")));

    m_catalog->setProjects(doc->projects);

    const QSet<QUuid> live = Terminals::current().liveSessionIds();
    QList<TaskItem> loaded = doc->tasks;
    for (TaskItem &t : loaded) {
        if (t.isBusy())
            t.status = live.contains(t.id) ? TaskStatus::running : TaskStatus::idle;
    }
    setTasks(std::move(loaded));
    m_catalog->setProfiles(doc->profiles);
    m_catalog->setMaestroProfileID(doc->maestroProfileID);
    m_catalog->setScheduled(doc->scheduled);
    IdValueMap queues;
    for (const StoredQueue &queue : std::as_const(doc->deliveryQueues))
        queues.insert(queue.projectID, QVariant::fromValue(queue));
    m_live->setDeliveryQueues(std::move(queues));

    // What is on disk now needs no writing again. A step file of a task the
    // state file does not hold is a crash's leftover, removed by the next
    // save; after a load that could not read everything, every file stays
    // as it is.
    QSet<QUuid> orphans;
    if (doc->unreadParts == 0) {
        orphans = StepFiles::present(StepFiles::folder(path));
        for (const TaskItem &t : std::as_const(doc->tasks))
            orphans.remove(t.id);
    }
    saveSlot().writer.knowOnDisk(doc->tasks, doc->stepFiles, orphans);

    // The offsets are set before the selection: its change handler saves,
    // and what it saves carries the offsets with the state.
    const std::optional<QMap<QUuid, quint64>> saved = EventOffsets::read();
    const QDir events(Paths::events());
    for (const TaskItem &t : tasks()) {
        const QFileInfo eventFile(
            events.filePath(IdText::of(t.id) + QStringLiteral(".jsonl")));
        const bool known = eventFile.exists();
        const quint64 size = known ? quint64(eventFile.size()) : 0;
        if (saved && !saved->contains(t.id)) {
            // Saved with the state yet never read (the app ended before it
            // first looked): everything the agent wrote is still to be
            // handled.
            m_offsets.insert(t.id, 0);
        } else if (saved && live.contains(t.id) && known && saved->value(t.id) <= size) {
            m_offsets.insert(t.id, saved->value(t.id));
        } else {
            m_offsets.insert(t.id, size);
        }
    }

    std::optional<QUuid> selected = doc->selectedProjectID;
    if (!selected && !m_catalog->projects().isEmpty())
        selected = m_catalog->projects().first().id;
    m_catalog->setSelectedProjectID(selected);
}
