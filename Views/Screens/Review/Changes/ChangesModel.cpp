/*
 * Drives the changes screen in two stages: the current step decides which file list is loaded, and
 * the file selected from that list decides which document the card loads. refresh, setCumulative
 * and focus requests lead into startListLoad; its result passes through applyFiles and
 * chooseShownFile to startDocumentLoad. Each stage remembers a text key, which drops outdated list
 * results and avoids loading the shown document again. Moves between changes are worked out by
 * m_nav, and files asked for by other screens arrive through navigation's focus file and line.
 */
#include "ChangesModel.h"

#include "ChangesTexts.h"
#include "DiffCardModel.h"
#include "Store/LiveState.h"
#include "DiffActions/FileRestore.h"
#include "Foundation/IdText.h"
#include "Steps/StepDiffs.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"
#include "Store/UserSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <QCoroTask>

#include <algorithm>
#include <functional>

namespace {

// Tells every changes screen that the shared layout setting was written, so
// the main window and a detached task window show the same layout.
class LayoutNews : public QObject
{
    Q_OBJECT
public:
    static LayoutNews &instance()
    {
        static LayoutNews news;
        return news;
    }
Q_SIGNALS:
    void written();
};

QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// A free coroutine that takes its arguments by value, so the copies live in its frame while it is
// suspended. The QPointer turns null if the model is destroyed during the wait, and the result is
// then dropped.
QCoro::Task<> loadFileList(QPointer<ChangesModel> model, StoreParts store, QString key, TaskItem task,
                           Turn turn, bool cumulative,
                           std::function<void(ChangesModel *, const QString &, const QList<FileDiff> &)> apply)
{
    if (!store)
        co_return;
    QCoro::Task<QList<FileDiff>> pending = StepDiffs::loadDiff(store.store(), task, turn, cumulative);
    QList<FileDiff> files = co_await std::move(pending);
    if (model)
        apply(model.data(), key, files);
}

} // namespace

ChangesModel::ChangesModel(QObject *parent)
    : QObject(parent)
    , m_sideBySide(UserSettings::readFlag(sideBySideKey, false))
    , m_fileList(new ChangedFilesModel(this))
    , m_card(new DiffCardModel(this))
{
    connect(&LayoutNews::instance(), &LayoutNews::written, this, [this] {
        const bool stored = UserSettings::readFlag(sideBySideKey, false);
        // The model that wrote the setting hears this signal too. Its own value already matches,
        // so it does not announce the change a second time.
        if (stored != m_sideBySide) {
            m_sideBySide = stored;
            m_card->setSideBySide(stored);
            Q_EMIT sideBySideChanged();
        }
    });
    m_card->setSideBySide(m_sideBySide);
    connect(m_card, &DiffCardModel::documentInstalled, this, &ChangesModel::documentArrived);
    connect(m_card, &DiffCardModel::loadFinished, this, [this] {
        // A jump into a newly opened file waits until here because its target can depend on that
        // file's block count. Without a document the jump stays pending.
        if (m_card->hasDocument() && m_nav.finishPending(m_card->blockCount(), QDateTime::currentDateTimeUtc()))
            Q_EMIT navigationChanged();
    });
    connect(m_card, &DiffCardModel::documentChanged, this, &ChangesModel::navigationChanged);
    // A file asked for that cannot be shown whole: the step's first file.
    connect(m_card, &DiffCardModel::unchangedMissing, this, [this] {
        // The answer may come after the user has chosen another file, so it counts only while the
        // whole file is still the selected one.
        if (!m_wholePath || m_wholePath != m_selectedPath)
            return;
        m_wholePath.reset();
        setSelected(m_files.isEmpty() ? std::nullopt : std::optional<QString>(m_files.first().path));
        startDocumentLoad();
    });
    if (const StoreParts &s = store()) {
        connect(m_followed, &FollowedTask::changed, this, &ChangesModel::refresh);
        connect(s.navigation, &Navigation::selectedTaskIDChanged, this, &ChangesModel::refresh);
        connect(s.navigation, &Navigation::selectedTurnIndexChanged, this, &ChangesModel::refresh);
        connect(s.live, &LiveState::diffCommentsChanged, this, &ChangesModel::commentCountChanged);
        connect(s.navigation, &Navigation::focusFileChanged, this, &ChangesModel::focusRequested);
    }
}

ChangesModel::~ChangesModel() = default;

StoreParts ChangesModel::store() const { return StoreParts::shared(); }

QString ChangesModel::taskId() const { return m_followed->idText(); }

void ChangesModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    refresh();
}

QString ChangesModel::turnId() const { return m_turn ? IdText::of(m_turn->id) : QString(); }

// Follows the store: the task record and the step it shows now. A change of
// the step (or of its commit) restarts both loads.
void ChangesModel::refresh()
{
    const StoreParts &s = store();
    m_task = m_followed->task();
    const std::optional<Turn> turn = m_task && s ? s.navigation->currentTurn(*m_task) : std::nullopt;
    // Both comparisons must run before m_turn is replaced. has_value is compared first, so m_turn
    // is dereferenced only when both turns exist.
    const bool stepMoved = turn.has_value() != m_turn.has_value() || (turn && turn->id != m_turn->id)
        || (turn && turn->commit != m_turn->commit);
    // This is wider than stepMoved: an edit that leaves the turn's id and commit alone refreshes
    // the texts but loads nothing again.
    const bool stepEdited = turn != m_turn;
    m_turn = turn;
    if (stepEdited)
        Q_EMIT stepChanged();
    if (stepEdited)
        Q_EMIT noteChanged();
    // The key also catches a switch between two tasks that both have no turn, where stepMoved
    // stays false but the task id in the key differs.
    if (stepMoved || m_listKey != listKey())
        startListLoad();
}

void ChangesModel::setCumulative(bool on)
{
    if (on == m_cumulative)
        return;
    m_cumulative = on;
    Q_EMIT cumulativeChanged();
    Q_EMIT noteChanged();
    // The empty-count text depends on the scope, so it is announced now and not only when the new
    // list arrives.
    Q_EMIT filesChanged();
    startListLoad();
}

void ChangesModel::setSideBySide(bool on)
{
    if (on == m_sideBySide)
        return;
    m_sideBySide = on;
    // The setting has to be written before written() is emitted, because the other screens read it
    // back from UserSettings in their handler.
    UserSettings::writeFlag(sideBySideKey, on);
    m_card->setSideBySide(on);
    Q_EMIT sideBySideChanged();
    Q_EMIT LayoutNews::instance().written();
}

QString ChangesModel::listKey() const
{
    // A task "t1" at commit "abc" in step scope gives "t1-abc-false"; turning the scope to the
    // whole task gives "t1-abc-true".
    return taskId() + QLatin1Char('-') + (m_turn ? m_turn->commit : QString()) + QLatin1Char('-')
        + flag(m_cumulative);
}

QString ChangesModel::documentKey() const
{
    // The number of files is part of the key, so a list that grows from 2 to 3 files loads the
    // document again even when the selection stays. The suffix keeps a file shown whole apart from
    // the same path shown as a diff.
    return listKey() + QLatin1Char('-') + selectedPath() + QLatin1Char('-') + QString::number(m_files.size())
        + (m_wholePath && m_wholePath == m_selectedPath ? QStringLiteral("-whole") : QString());
}

void ChangesModel::startListLoad()
{
    m_listKey = listKey();
    if (!m_turn || !m_task) {
        // Taken before the fields are cleared, so an already empty screen does not announce a
        // change.
        const bool had = !m_files.isEmpty() || m_loading;
        m_files.clear();
        m_loading = false;
        m_card->setListLoading(false);
        m_fileList->setFiles({});
        if (had)
            Q_EMIT filesChanged();
        setSelected(std::nullopt);
        startDocumentLoad();
        return;
    }
    // A load restarted while another is running does not announce loading twice. The old files
    // stay listed until the new result replaces them.
    if (!m_loading) {
        m_loading = true;
        m_card->setListLoading(true);
        Q_EMIT filesChanged();
    }
    // A file asked for from elsewhere is looked for in the whole task. Each
    // request switches the scope once: a request for a file this task never
    // changed would otherwise hold the scope on "Tudo até aqui" for good.
    const StoreParts &s = store();
    if (s && s.navigation->focusFile() && !m_cumulative && m_focusTried != s.navigation->focusFile()) {
        m_focusTried = s.navigation->focusFile();
        setCumulative(true); // restarts this load under the new key
        // setCumulative has already called startListLoad again, and that inner call went past this
        // block because m_cumulative was true by then. Going on here would start a second load of
        // the same list.
        return;
    }
    loadFileList(QPointer<ChangesModel>(this), StoreParts(s), m_listKey, *m_task, *m_turn, m_cumulative,
                 [](ChangesModel *model, const QString &key, const QList<FileDiff> &files) {
                     model->applyFiles(key, files);
                 });
}

void ChangesModel::applyFiles(const QString &key, const QList<FileDiff> &files)
{
    // Turning the scope on and off again produces the first key once more, so the result of the
    // first load is accepted too; it answers the same question.
    if (key != m_listKey)
        return; // a newer load applies its own result
    m_files = files;
    m_fileList->setFiles(files);
    m_loading = false;
    m_card->setListLoading(false);
    // The choice needs the new m_files, and startDocumentLoad below copies m_loading into its
    // request, so both are set before this point.
    chooseShownFile();
    stamp();
    Q_EMIT filesChanged();
    startDocumentLoad();
}

// Picks the file in a fixed order: a requested file that is listed, a requested file shown whole
// in task scope, the present selection if it still holds, and last the first file. An empty list
// leaves nothing selected.
void ChangesModel::chooseShownFile()
{
    auto listed = [this](const QString &path) {
        return std::any_of(m_files.cbegin(), m_files.cend(), [&](const FileDiff &f) { return f.path == path; });
    };
    const StoreParts &s = store();
    if (s && s.navigation->focusFile() && listed(*s.navigation->focusFile())) {
        // Copied first, because takeFocus clears the request it comes from.
        const QString wanted = *s.navigation->focusFile();
        m_focusTried.reset();
        takeFocus();
        setSelected(wanted);
        return;
    }
    // Looked for in the whole task and not there: a file the task did not
    // change, shown whole.
    if (s && s.navigation->focusFile() && m_cumulative) {
        showWhole(*s.navigation->focusFile());
        return;
    }
    // A file shown whole is not in the list, so it needs its own test to survive a reload.
    if (m_selectedPath && (listed(*m_selectedPath) || m_selectedPath == m_wholePath))
        return;
    setSelected(m_files.isEmpty() ? std::nullopt : std::optional<QString>(m_files.first().path));
}

// Another screen asked for a file while this one is open: shown at once when
// listed, else looked for in the whole task.
void ChangesModel::focusRequested()
{
    const StoreParts &s = store();
    // While a list is loading the request stays in navigation, and chooseShownFile looks at it
    // when the list arrives.
    if (!s || !s.navigation->focusFile() || !m_turn || m_loading)
        return;
    const QString wanted = *s.navigation->focusFile();
    for (const FileDiff &f : std::as_const(m_files)) {
        if (f.path == wanted) {
            takeFocus();
            select(wanted);
            return;
        }
    }
    if (m_cumulative) {
        showWhole(wanted);
        startDocumentLoad();
        return;
    }
    if (m_focusTried == wanted)
        return;
    m_focusTried = wanted;
    setCumulative(true);
}

void ChangesModel::takeFocus()
{
    const StoreParts &s = store();
    if (!s)
        return;
    // The line is saved before navigation forgets it, and startDocumentLoad uses it up later. The
    // file is cleared last; if that leads back into focusRequested, it finds no file and returns.
    m_revealLine = s.navigation->focusLine();
    s.navigation->setFocusLine(std::nullopt);
    s.navigation->setFocusFile(std::nullopt);
}

void ChangesModel::showWhole(const QString &path)
{
    m_focusTried.reset();
    takeFocus();
    setSelected(path);
    // Set after setSelected, which clears m_wholePath when it is given a different path. In the
    // other order the mark could be compared with the old selection.
    m_wholePath = path;
}

void ChangesModel::select(const QString &path)
{
    // A path that is not in the list is ignored and the selection stays. Files outside the list
    // are shown through showWhole.
    for (const FileDiff &f : std::as_const(m_files)) {
        if (f.path == path) {
            setSelected(path);
            startDocumentLoad();
            return;
        }
    }
}

void ChangesModel::setSelected(const std::optional<QString> &path)
{
    if (path != m_wholePath)
        m_wholePath.reset();
    if (path == m_selectedPath)
        return;
    m_selectedPath = path;
    // The list model takes an empty path as no selection.
    m_fileList->setSelectedPath(path.value_or(QString()));
    stamp();
    Q_EMIT selectionChanged();
}

void ChangesModel::stamp()
{
    m_shownAt = QDateTime::currentDateTimeUtc();
    Q_EMIT shownAtChanged();
}

void ChangesModel::startDocumentLoad()
{
    const QString key = documentKey();
    if (key == m_documentKey) {
        // The file on screen already: only the line asked for moves.
        if (m_revealLine)
            m_card->revealLine(*m_revealLine);
        m_revealLine.reset();
        return;
    }
    m_documentKey = key;
    DiffCardModel::Request request;
    request.cumulative = m_cumulative;
    request.listLoading = m_loading;
    request.revealLine = m_revealLine;
    // The line is used once; left in place, it would scroll the next document as well.
    m_revealLine.reset();
    if (m_task)
        request.task = *m_task;
    request.turn = m_turn;
    // A whole file has no entry in m_files, so a FileDiff carrying only the path stands in for
    // one, and `unchanged` tells the card which kind of request it is.
    if (m_selectedPath && m_selectedPath == m_wholePath) {
        FileDiff whole;
        whole.path = *m_selectedPath;
        request.file = whole;
        request.unchanged = true;
    } else if (m_selectedPath) {
        for (const FileDiff &f : std::as_const(m_files)) {
            if (f.path == *m_selectedPath) {
                request.file = f;
                break;
            }
        }
    }
    m_card->load(request);
}

void ChangesModel::documentArrived(bool newKey)
{
    // With a jump pending, the current change is left for finishPending to set when the load
    // finishes.
    if (newKey && !m_nav.pendingJump)
        m_nav.reset();
    Q_EMIT navigationChanged();
}

int ChangesModel::totalAdded() const
{
    int sum = 0;
    for (const FileDiff &f : m_files)
        sum += f.added;
    return sum;
}

int ChangesModel::totalDeleted() const
{
    int sum = 0;
    for (const FileDiff &f : m_files)
        sum += f.deleted;
    return sum;
}

QString ChangesModel::emptyCountsText() const { return ChangesTexts::emptyCounts(m_loading, m_cumulative); }
QString ChangesModel::fileCountText() const { return ChangesTexts::fileCount(m_files.size()); }
QString ChangesModel::listHeader() const { return ChangesTexts::listHeader(m_files.size()); }

int ChangesModel::commentCount() const
{
    const StoreParts &s = store();
    return s ? int(s.live->diffComments().value(m_followed->id()).size()) : 0;
}

bool ChangesModel::navigatorShown() const
{
    return m_card->hasDocument() && m_card->blockCount() > 0 && !m_files.isEmpty();
}

QString ChangesModel::positionText() const
{
    return ChangesTexts::position(m_nav.current, m_card->blockCount());
}

QStringList ChangesModel::previousKeys() const { return ChangesTexts::previousKeys(); }
QStringList ChangesModel::nextKeys() const { return ChangesTexts::nextKeys(); }
QString ChangesModel::previousHelp() const { return ChangesTexts::previousHelp(); }
QString ChangesModel::nextHelp() const { return ChangesTexts::nextHelp(); }

void ChangesModel::move(int delta)
{
    QStringList paths;
    for (const FileDiff &f : std::as_const(m_files))
        paths.append(f.path);
    // No document and no changes are different cases: without a document the move does nothing,
    // while a document with 0 blocks still lets it go on to the next or previous file.
    const std::optional<int> blocks = m_card->hasDocument() ? std::optional<int>(m_card->blockCount()) : std::nullopt;
    const ChangeNavigation::Move result
        = m_nav.move(delta, blocks, m_card->documentPath(), paths, QDateTime::currentDateTimeUtc());
    switch (result.kind) {
    case ChangeNavigation::Move::Kind::nothing:
        return;
    case ChangeNavigation::Move::Kind::jumped:
        Q_EMIT navigationChanged();
        return;
    case ChangeNavigation::Move::Kind::beep:
        beep();
        return;
    case ChangeNavigation::Move::Kind::openFile:
        // The pending jump stays in m_nav and is carried out when the card reports that the load
        // has finished.
        select(result.path);
        return;
    }
}

void ChangesModel::jump(int block)
{
    m_nav.jump(block, QDateTime::currentDateTimeUtc());
    Q_EMIT navigationChanged();
}

void ChangesModel::scrolled(double lower, double upper)
{
    if (!m_card->setViewport(lower, upper))
        return;
    // Scroll events are frequent, so QML is told only when the current change really moved.
    if (m_nav.follow(lower, m_card->spans(), QDateTime::currentDateTimeUtc()))
        Q_EMIT navigationChanged();
}

void ChangesModel::beep()
{
    ++m_beeps;
    QApplication::beep();
    Q_EMIT beeped();
}

QString ChangesModel::restoreStepTitle() const
{
    return m_turn ? ChangesTexts::restoreBeforeStep(*m_turn) : QString();
}

QString ChangesModel::restoreTaskTitle() const
{
    // Uses the same base commit condition as restoreBeforeTask, so the title is empty when there
    // is no commit to restore from.
    return m_task && !m_task->baseCommit.isEmpty() ? ChangesTexts::restoreBeforeTaskTitle() : QString();
}

void ChangesModel::restoreBeforeStep(const QString &path)
{
    if (!m_task || !m_turn || m_turn->parent.isEmpty() || !store())
        return;
    // The turn's parent commit holds the file as it was before this step, whereas the task's base
    // commit below goes back to before the whole task.
    FileRestore::restoreFile(*store().store(), m_task->id, path, m_turn->parent, FileRestore::beforeStepLabel(m_turn->index));
}

void ChangesModel::restoreBeforeTask(const QString &path)
{
    if (!m_task || m_task->baseCommit.isEmpty() || !store())
        return;
    FileRestore::restoreFile(*store().store(), m_task->id, path, m_task->baseCommit, FileRestore::beforeTaskLabel());
}

void ChangesModel::copyPath(const QString &path)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(path);
}

QString ChangesModel::noStepTitle() const { return ChangesTexts::noStepTitle(); }
QString ChangesModel::noStepMessage() const { return ChangesTexts::noStepMessage(); }
QString ChangesModel::noteHeading() const { return ChangesTexts::noChangesHeading(m_cumulative); }

QString ChangesModel::noteAsked() const
{
    return m_turn && m_turn->prompt ? *m_turn->prompt : QString();
}

QString ChangesModel::noteSaidLabel() const
{
    return m_turn ? ChangesTexts::saidLabel(m_turn->kind) : QString();
}

QString ChangesModel::noteSaid() const
{
    return m_turn && m_turn->summary ? *m_turn->summary : QString();
}

QString ChangesModel::noteQuiet() const
{
    // Shown both when the turn has no summary and when its summary is empty, since noteSaid gives
    // an empty text for either.
    return noteSaid().isEmpty() ? ChangesTexts::onlyTalked() : QString();
}

#include "ChangesModel.moc"
