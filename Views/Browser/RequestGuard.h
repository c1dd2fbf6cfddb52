#pragma once

// The gate on every request of one task's profile. While a page of the
// profile holds a fenced document, each request the profile's documents
// make, other than a main-frame navigation (which the page's navigation
// policy decides), must be allowed by the fences of those pages, or it is
// blocked before it leaves. The engine cannot tell which page of a profile
// a request comes from, so a fence holds for all of the task's pages at once.
//
// The engine asks on its network thread: the fences are read there from a
// snapshot behind a mutex, which the window's thread replaces whenever a
// page's fence changes. A blocked request is told on the window's thread.

#include "Browser/RequestFence.h"

#include <QHash>
#include <QMutex>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>
#include <optional>

class RequestGuard final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit RequestGuard(QObject *parent = nullptr);

    // A key no other page of the run has.
    static quint64 newKey();
    // The window's thread: the fence of one page, by its key; none when
    // that page is not fenced.
    void setFence(quint64 page, std::optional<RequestFence> fence);

    // Any thread.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

Q_SIGNALS:
    // On the window's thread: a request the fences refused.
    void refused(const QUrl &url);

private:
    QHash<quint64, RequestFence> m_fences;
    mutable QMutex m_mutex;
    // What every fenced page allows together; null when none is fenced.
    std::shared_ptr<const RequestFence> m_snapshot;
};
