/*
 * Carries a stopped merge from its conflicted files to a finished or undone one. load() reads the
 * files and shows the first, the picks fill in choices and move on to files still open, and
 * finish() hands the texts and whole-file choices over once nothing is open. Reading and finishing
 * are coroutines that can outlive this object, so they check for it after each wait. The two list
 * models look straight into m_files and m_current, so these are set before the lists are told.
 */
#include "ConflictResolverModel.h"

#include "Delivery/ConflictedDeliveries.h"
#include "Foundation/IdText.h"
#include "Store/AppStore.h"

ConflictResolverModel::ConflictResolverModel(QObject *parent)
    : ConflictResolverModel(AppStore::shared(), parent)
{
}

// The lists receive the addresses of m_files and m_current. Those are declared before the lists,
// so they exist first and are destroyed last; keep that order.
ConflictResolverModel::ConflictResolverModel(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_fileList(&m_files, &m_current, this)
    , m_cards(&m_files, &m_current, this)
{
}

QString ConflictResolverModel::taskId() const
{
    return m_taskID ? m_taskID->toString(QUuid::WithoutBraces) : QString();
}

void ConflictResolverModel::setTaskId(const QString &id)
{
    const QUuid uuid = IdText::from(id);
    // Text that gives no id is held as no task at all, which finishMerge() later reports as a
    // failure.
    m_taskID = uuid.isNull() ? std::nullopt : std::optional<QUuid>(uuid);
    Q_EMIT inputChanged();
}

void ConflictResolverModel::setRepo(const QString &repo)
{
    m_repo = repo;
    Q_EMIT inputChanged();
}

// Only stores the paths. The files already read stay as they are until load() runs.
void ConflictResolverModel::setFiles(const QStringList &files)
{
    m_paths = files;
    Q_EMIT inputChanged();
}

void ConflictResolverModel::setTarget(const QString &target)
{
    m_target = target;
    Q_EMIT inputChanged();
}

void ConflictResolverModel::setArchive(bool archive)
{
    m_archive = archive;
    Q_EMIT inputChanged();
}

// A file with 2 of its 3 conflicts chosen and a whole file already chosen give 3 here, against a
// total of 4.
int ConflictResolverModel::resolvedCount() const
{
    int n = 0;
    for (const ConflictFile &file : m_files)
        n += file.resolved();
    return n;
}

int ConflictResolverModel::totalCount() const
{
    int n = 0;
    for (const ConflictFile &file : m_files)
        n += file.total();
    return n;
}

QString ConflictResolverModel::counterText() const
{
    return QStringLiteral("%1 de %2").arg(QString::number(resolvedCount()), QString::number(totalCount()));
}

QString ConflictResolverModel::headerText() const
{
    return QStringLiteral("Resolver conflitos com ") + m_target;
}

QString ConflictResolverModel::oursTitle() const
{
    return QStringLiteral("No projeto (%1)").arg(m_target);
}

bool ConflictResolverModel::currentWhole() const
{
    return m_current >= 0 && m_current < m_files.size() && m_files.at(m_current).whole;
}

QString ConflictResolverModel::wholeChoice() const
{
    return currentWhole() ? choiceName(m_files.at(m_current).wholeChoice) : QString();
}

bool ConflictResolverModel::canFinish() const
{
    // Before the files are read the counter is empty, not complete.
    return m_loaded && !m_working && resolvedCount() >= totalCount();
}

void ConflictResolverModel::load()
{
    loadFiles();
}

QCoro::Task<void> ConflictResolverModel::loadFiles()
{
    QPointer<ConflictResolverModel> self(this);
    // Each call takes a number. If a second load() starts while the first waits, m_loads becomes 2
    // and the first, holding 1, drops its result below.
    const int load = ++m_loads;
    // Nothing of an earlier reading may be finished with while this one runs.
    m_loaded = false;
    m_files.clear();
    m_current = -1;
    m_error.clear();
    m_fileList.reset();
    m_cards.reset();
    Q_EMIT changed();
    QList<ConflictFile> read;
    if (m_store) {
        // The work carries its own copies of the repo and paths, so a setter called while it waits
        // or runs cannot change what it reads.
        auto work = [repo = m_repo, paths = m_paths] {
            QList<ConflictFile> out;
            for (const QString &path : paths)
                out.append(ConflictFiles::read(repo, path));
            return out;
        };
        read = co_await m_store->runGit(std::move(work));
    } else {
        // With no store there is no queue: the files are read right here and the caller waits.
        for (const QString &path : m_paths)
            read.append(ConflictFiles::read(m_repo, path));
    }
    // The object is tested first, because m_loads may be read only while it still exists.
    if (!self || load != m_loads)
        co_return;
    m_files = std::move(read);
    m_current = m_files.isEmpty() ? -1 : 0;
    m_loaded = true;
    m_fileList.reset();
    m_cards.reset();
    Q_EMIT changed();
}

void ConflictResolverModel::setCurrent(int row)
{
    if (row == m_current)
        return;
    const int before = m_current;
    // The row moves before the two calls below, since the list works out which row is current from
    // m_current when asked. Sending changed() is left to the callers.
    m_current = row;
    m_fileList.rowChanged(before);
    m_fileList.rowChanged(row);
    m_cards.reset();
}

void ConflictResolverModel::pick(int file, int conflict, const QString &choice)
{
    const std::optional<Conflicts::Choice> picked = choiceFromName(choice);
    // Choices are frozen while the merge is being finished, so what is shown stays what was handed
    // over.
    if (!picked || file < 0 || file >= m_files.size() || m_working)
        return;
    ConflictFile &f = m_files[file];
    if (f.whole || conflict < 0 || conflict >= f.choices.size())
        return;
    f.choices[conflict] = picked;
    m_fileList.rowChanged(file);
    if (file == m_current)
        m_cards.rowChanged(conflict);
    // Once this file has no open conflict, the first open file from the top is shown. With files 0
    // and 1 done and 2 open, row 2 comes up; with all done, the view stays where it is.
    if (f.done()) {
        for (int row = 0; row < m_files.size(); ++row) {
            if (!m_files.at(row).done()) {
                setCurrent(row);
                break;
            }
        }
    }
    Q_EMIT changed();
}

void ConflictResolverModel::pickShown(int conflict, const QString &choice)
{
    pick(m_current, conflict, choice);
}

void ConflictResolverModel::chooseWhole(const QString &choice)
{
    const std::optional<Conflicts::Choice> picked = choiceFromName(choice);
    // "both" is refused because a file taken whole comes from one side only.
    if (!currentWhole() || m_working || !picked || *picked == Conflicts::Choice::both)
        return;
    m_files[m_current].wholeChoice = picked;
    m_fileList.rowChanged(m_current);
    Q_EMIT changed();
}

void ConflictResolverModel::select(int file)
{
    if (file < 0 || file >= m_files.size())
        return;
    setCurrent(file);
    Q_EMIT changed();
}

// A file goes either here or into wholeChoices(), by its whole flag, so no file adds to both maps.
QMap<QString, QString> ConflictResolverModel::resolvedTexts() const
{
    QMap<QString, QString> out;
    for (const ConflictFile &file : m_files)
        if (!file.whole)
            out.insert(file.path, Conflicts::resolvedText(file.pieces, file.choices));
    return out;
}

QMap<QString, Conflicts::Choice> ConflictResolverModel::wholeChoices() const
{
    QMap<QString, Conflicts::Choice> out;
    for (const ConflictFile &file : m_files)
        if (file.whole && file.wholeChoice)
            out.insert(file.path, *file.wholeChoice);
    return out;
}

void ConflictResolverModel::finish()
{
    // This is also false while a finish is running, so a second call does nothing.
    if (!canFinish())
        return;
    finishMerge();
}

QCoro::Task<void> ConflictResolverModel::finishMerge()
{
    QPointer<ConflictResolverModel> self(this);
    m_working = true;
    Q_EMIT changed();
    // Starts as a failure, so a missing store or task falls through to the error below. An empty
    // result means the merge went through.
    std::optional<QString> failure = QStringLiteral("Tarefa não encontrada.");
    if (m_store && m_taskID)
        failure = co_await ConflictedDeliveries::finishConflictMerge(m_store, *m_taskID, resolvedTexts(),
                                                                     wholeChoices(), m_archive);
    if (!self)
        co_return;
    m_working = false;
    if (failure) {
        // The files and choices are kept, so finishing can be tried again. The text stays until
        // load() clears it or a later failure replaces it.
        m_error = *failure;
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    // Sent last: a receiver may delete this object, and nothing here touches it afterwards.
    Q_EMIT done(true);
}

void ConflictResolverModel::undo()
{
    // The merge cannot be undone while it is being finished.
    if (m_working)
        return;
    if (m_store && m_taskID)
        ConflictedDeliveries::abortConflictMerge(*m_store, *m_taskID);
    Q_EMIT done(false);
}
