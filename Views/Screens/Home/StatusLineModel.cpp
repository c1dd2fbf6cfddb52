/*
 * Picks one message out of five competing texts and publishes it as a single Line for QML. A
 * setter that gets a new value, and each change of the store's notice, ends in recompute, which
 * asks the pure lineFor for the winner and signals lineChanged when the result differs. Next to
 * that runs the notice's wait: noticeChanged pairs m_noticeTimer with m_noticeKey, the notice it
 * was started for, and clearIfUnchanged compares that key with the store before it clears
 * anything.
 */
#include "StatusLineModel.h"

#include "ComposeModeListModel.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"

StatusLineModel::StatusLineModel()
    : StatusLineModel(StoreParts::shared())
{
}

StatusLineModel::StatusLineModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(noticeLifetimeMs);
    connect(&m_noticeTimer, &QTimer::timeout, this, &StatusLineModel::noticeWaitEnded);
    if (store)
        connect(store.navigation, &Navigation::homeNoticeChanged, this, &StatusLineModel::noticeChanged);
    // A notice set before this page existed sends no signal to it, so this call picks it up and
    // starts its wait.
    noticeChanged();
    recompute();
}

StatusLineModel::~StatusLineModel()
{
    // The page goes away: a notice still waiting for its time is cleared now.
    if (m_noticeTimer.isActive())
        clearIfUnchanged();
}

// The order of the checks is the priority: with both a send error and a notice set, the send error
// is returned and the notice stays unseen, though its timer keeps running.
StatusLineModel::Line StatusLineModel::lineFor(const QString &dictationError, const QString &sendError,
                                               const std::optional<QString> &notice,
                                               const QString &scheduledNote, const QString &modeLine,
                                               const QString &mode)
{
    if (!dictationError.isEmpty())
        return {QStringLiteral("dictation"), dictationError, QStringLiteral("mic.slash"), QStringLiteral("red"), false};
    // A refused request stays in the composer; this says why.
    if (!sendError.isEmpty()) {
        return {QStringLiteral("sendError"), sendError, QStringLiteral("exclamationmark.triangle"),
                QStringLiteral("red"), false};
    }
    // Tested for presence, not for text: a notice holding an empty string still takes the line. It
    // is also the one line that can be closed.
    if (notice)
        return {QStringLiteral("notice"), *notice, QStringLiteral("arrow.triangle.swap"), QStringLiteral("amber"), true};
    if (!scheduledNote.isEmpty()) {
        return {QStringLiteral("scheduled"), scheduledNote, QStringLiteral("clock.badge.checkmark"),
                QStringLiteral("green"), false};
    }
    if (!modeLine.isEmpty()) {
        const QString symbol = mode == QLatin1String("single") ? QStringLiteral("list.bullet.clipboard")
                                                               : modeSymbol(mode);
        return {QStringLiteral("mode"), modeLine, symbol, QStringLiteral("text4"), false};
    }
    return {};
}

QString StatusLineModel::modeSymbol(const QString &mode)
{
    for (const ComposeModeListModel::Mode &m : ComposeModeListModel::modes()) {
        if (m.value == mode)
            return m.symbol;
    }
    // A mode missing from the list gets the first entry's symbol, so the list must not be empty.
    return ComposeModeListModel::modes().first().symbol;
}

// inputsChanged goes out before recompute, here and in the other setters, so a handler of it still
// reads the previous line.
void StatusLineModel::setDictationError(const QString &text)
{
    if (text == m_dictationError)
        return;
    m_dictationError = text;
    Q_EMIT inputsChanged();
    recompute();
}

void StatusLineModel::setSendError(const QString &text)
{
    if (text == m_sendError)
        return;
    m_sendError = text;
    Q_EMIT inputsChanged();
    recompute();
}

void StatusLineModel::setScheduledNote(const QString &text)
{
    if (text == m_scheduledNote)
        return;
    m_scheduledNote = text;
    Q_EMIT inputsChanged();
    recompute();
}

void StatusLineModel::setModeLine(const QString &text)
{
    if (text == m_modeLine)
        return;
    m_modeLine = text;
    Q_EMIT inputsChanged();
    recompute();
}

void StatusLineModel::setMode(const QString &mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT inputsChanged();
    recompute();
}

void StatusLineModel::closeNotice()
{
    if (m_store)
        m_store.navigation->setHomeNotice(std::nullopt);
}

void StatusLineModel::noticeWaitEnded()
{
    // Stopped before the clearing: if that brings noticeChanged back in, it finds no running
    // timer, and noticeTimerChanged goes out once, from here.
    m_noticeTimer.stop();
    clearIfUnchanged();
    Q_EMIT noticeTimerChanged();
}

void StatusLineModel::clearIfUnchanged()
{
    if (m_store && m_noticeKey && m_store.navigation->homeNotice() == m_noticeKey)
        m_store.navigation->setHomeNotice(std::nullopt);
}

void StatusLineModel::noticeChanged()
{
    const std::optional<QString> notice = m_store ? m_store.navigation->homeNotice() : std::nullopt;
    if (notice != m_noticeKey) {
        // Another notice (or none): the wait for the old one ends here, and
        // since the notice is no longer the one it waited for, it clears
        // nothing. A new notice gets its own full wait.
        const bool wasRunning = m_noticeTimer.isActive();
        m_noticeTimer.stop();
        m_noticeKey = notice;
        if (notice)
            m_noticeTimer.start();
        if (wasRunning || notice)
            Q_EMIT noticeTimerChanged();
    }
    recompute();
}

void StatusLineModel::recompute()
{
    const Line next = lineFor(m_dictationError, m_sendError, m_store ? m_store.navigation->homeNotice() : std::nullopt, m_scheduledNote,
                              m_modeLine, m_mode);
    // A change hidden behind a higher priority, such as a new mode line under a dictation error,
    // stops here.
    if (next == m_line)
        return;
    m_line = next;
    Q_EMIT lineChanged();
}
