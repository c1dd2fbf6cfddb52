/*
 * Turns a yes-or-no question into an awaitable: ask stores the details and suspends until answer
 * emits the signal it waits for.
 */
#include "Lifecycle/PrepareQuestion.h"

#include <QCoroSignal>

PrepareQuestion::PrepareQuestion(QObject *parent)
    : QObject(parent)
{
}

PrepareQuestion &PrepareQuestion::shared()
{
    static PrepareQuestion question;
    return question;
}

QCoro::Task<bool> PrepareQuestion::ask(QString folder, bool alreadyRepo, int files)
{
    if (m_open)
        co_return false;
    m_folder = std::move(folder);
    m_alreadyRepo = alreadyRepo;
    m_files = files;
    m_open = true;
    Q_EMIT changed();
    const bool yes = co_await qCoro(this, &PrepareQuestion::answered);
    co_return yes;
}

void PrepareQuestion::answer(bool yes)
{
    if (!m_open)
        return;
    // Cleared before either signal, so a slot that calls answer again does nothing.
    m_open = false;
    Q_EMIT changed();
    Q_EMIT answered(yes);
}
