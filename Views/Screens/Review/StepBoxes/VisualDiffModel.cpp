/*
 * Loads a step's screenshot and the one before it, compares them, and offers the picture that the
 * chosen mode asks for. evaluate() condenses the step and the preview version into a key and
 * starts a run only when that key changes. A run has two worker stages, loading and then
 * comparing, and each hands its result back to the model's own thread, where the members are
 * written. m_generation ties both stages to the key they began with, so late results are dropped.
 */
#include "VisualDiffModel.h"

#include "StepBoxTexts.h"
#include "Store/LiveState.h"
#include "Preview/StepShots.h"
#include "Store/StoreParts.h"

#include <QDesktopServices>
#include <QFuture>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A null image means that no picture was loaded, for want of an earlier screenshot or because
// loading gave none.
struct Pictures
{
    QImage current;
    QImage before;
};

constexpr int columns = 48;

} // namespace

VisualDiffModel::VisualDiffModel(QObject *parent)
    : QObject(parent)
{
    m_ref.follow(this, [this] { evaluate(); });
    if (const StoreParts &store = StoreParts::shared())
        connect(store.live, &LiveState::previewVersionChanged, this, &VisualDiffModel::evaluate);
}

void VisualDiffModel::setTaskId(const QString &id)
{
    if (!m_ref.setTaskId(id))
        return;
    Q_EMIT idsChanged();
    evaluate();
}

void VisualDiffModel::setTurnId(const QString &id)
{
    if (!m_ref.setTurnId(id))
        return;
    Q_EMIT idsChanged();
    evaluate();
}

// The number is not checked: picture() answers any value other than 1 and 2 with the current
// screenshot. pictureChanged() goes out too because the picture's width and height depend on the
// mode.
void VisualDiffModel::setMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
    Q_EMIT pictureChanged();
}

void VisualDiffModel::evaluate()
{
    const StoreParts &store = StoreParts::shared();
    const std::optional<TaskItem> task = m_ref.task();
    const std::optional<Turn> turn = m_ref.turn();
    QString key;
    // The preview version is part of the key so that the same step is loaded again when that
    // version moves on. The key stays empty when the task, the step or the store is absent.
    if (task && turn && store)
        key = StepRef::text(task->id) + QLatin1Char('-') + QString::number(turn->index) + QLatin1Char('-')
            + QString::number(store.live->previewVersion());
    // Task changes that touch neither the step's index nor the version end here, without reading
    // the files again.
    if (key == m_key)
        return;
    m_key = key;
    // Raised before the early return below, so a run still under way is cancelled even when no new
    // one starts. For example, a run begun at 5 finds 6 here and its pictures are ignored.
    ++m_generation;
    // No step, or no screenshot file for it (a quick look at the folder):
    // nothing is drawn from now on, not the previous step's picture.
    if (key.isEmpty() || !StepShots::readable(task->id, turn->index)) {
        // Read before the clearing, since shown() looks at m_current.
        const bool wasShown = shown();
        m_current = QImage();
        m_before = QImage();
        m_diff.reset();
        if (wasShown) {
            Q_EMIT changed();
            Q_EMIT pictureChanged();
        }
        return;
    }
    startRun(*task, *turn);
}

void VisualDiffModel::startRun(const TaskItem &task, const Turn &turn)
{
    const quint64 generation = m_generation;
    QPointer<VisualDiffModel> self(this);
    // The worker gets its own copies of the task and step and touches no member of the model.
    QtConcurrent::run([task, turn] {
        Pictures found;
        found.current = StepShots::load(task.id, turn.index);
        if (found.current.isNull())
            return found;
        if (const std::optional<qint64> earlier = StepShots::previousShotIndex(task, turn))
            found.before = StepShots::load(task.id, *earlier);
        // Passing `this` as context makes the continuation run in the model's thread, so the
        // members need no lock.
        return found;
    }).then(this, [self, generation, index = turn.index](Pictures found) {
        if (!self || self->m_generation != generation)
            return;
        // Stored together with the picture it belongs to, not when the step is chosen, because
        // loading takes time in between.
        self->m_index = index;
        self->m_current = found.current;
        if (found.current.isNull() || found.before.isNull()) {
            // Nothing to show, or nothing to compare with.
            self->m_before = QImage();
            self->m_diff.reset();
            Q_EMIT self->changed();
            Q_EMIT self->pictureChanged();
            return;
        }
        // The earlier picture now; the change text of the run before stays
        // until this run's comparison is back.
        self->m_before = found.before;
        Q_EMIT self->changed();
        Q_EMIT self->pictureChanged();
        // QImage shares its pixels and copies on write, so these copies are cheap and stay valid
        // for the worker if a later run replaces the members.
        const QImage before = found.before;
        const QImage after = found.current;
        QtConcurrent::run([before, after] { return PixelDiff::compare(before, after, columns); })
            .then(self.data(), [self, generation](std::optional<PixelDiff::Result> diff) {
                // Checked again because the step may have changed during the comparison, after the
                // first check passed.
                if (!self || self->m_generation != generation)
                    return;
                self->m_diff = std::move(diff);
                Q_EMIT self->changed();
                Q_EMIT self->pictureChanged();
            });
    });
}

QString VisualDiffModel::changeText() const
{
    return m_diff ? StepBoxTexts::screenChange(m_diff->fraction) : QString();
}

bool VisualDiffModel::changeCalm() const
{
    // With no comparison to judge by, the change counts as calm.
    return m_diff ? StepBoxTexts::screenUnchanged(m_diff->fraction) : true;
}

// Falls back to the current screenshot whenever the chosen picture is absent, such as mode 2
// before any comparison has come back.
QImage VisualDiffModel::picture() const
{
    if (m_mode == 1 && !m_before.isNull())
        return m_before;
    if (m_mode == 2 && m_diff && !m_diff->overlay.isNull())
        return m_diff->overlay;
    return m_current;
}

QVariantList VisualDiffModel::modes() const
{
    auto item = [](int value, const QString &title) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
    };
    return {item(0, QStringLiteral("Depois")), item(1, QStringLiteral("Antes")),
            item(2, QStringLiteral("Diferença"))};
}

QString VisualDiffModel::shotPath() const
{
    if (m_ref.taskUuid().isNull() || !shown())
        return QString();
    return StepShots::shot(m_ref.taskUuid(), m_index);
}

void VisualDiffModel::openPicture() const
{
    const QString path = shotPath();
    // Only a real file of the previews folder is handed to the viewer.
    if (path.isEmpty() || !StepShots::readable(m_ref.taskUuid(), m_index))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
