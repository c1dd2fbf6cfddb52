#pragma once

// The browser's note sender of a test: it keeps every note it was asked to
// send and answers when the test releases it, with the answer the test set;
// console sends are kept by tab and task.
// Installed for everyone while it lives.

#include "Browser/BrowserNotes.h"

#include <QList>
#include <QObject>

#include <QCoroSignal>

class FakeBrowserNotes final : public QObject, public BrowserNotes
{
    Q_OBJECT
public:
    struct Note
    {
        QPointer<BrowserTab> tab;
        QUuid to;
        QString request;
        bool includeSelection = false;
    };

    FakeBrowserNotes() { install(this); }

    QList<Note> notes;
    // The answer every send gives once released.
    bool answer = true;
    // Unset: a send answers at once.
    bool held = false;

    void release() { Q_EMIT released(); }

    QCoro::Task<bool> sendBrowserContext(QPointer<BrowserTab> tab, QUuid to, QString request,
                                         bool includeSelection) override
    {
        notes.append(Note{tab, to, request, includeSelection});
        if (held)
            co_await qCoro(this, &FakeBrowserNotes::released);
        co_return answer;
    }

    QList<std::pair<QPointer<BrowserTab>, QUuid>> consoleSends;
    QCoro::Task<void> sendConsoleErrors(QPointer<BrowserTab> tab, QUuid to) override
    {
        consoleSends.append({tab, to});
        co_return;
    }

Q_SIGNALS:
    void released();
};
