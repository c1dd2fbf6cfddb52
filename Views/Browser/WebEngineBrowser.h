#pragma once

// The browser's engine on Qt WebEngine. Each task's pages share one
// persistent profile of their own (cookies, storage and cache of that task
// alone, under the data folder's "browser/profiles/task-<TASK ID>"); the
// general pages share the persistent profile "general". Qt's default profile
// is never used: it keeps nothing on disk.
//
// A profile must outlive its pages, so every page holds its profile; a
// task's data removed while some of its pages still live is deleted from
// the disk once the last of them is gone.

#include "Browser/BrowserEngine.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QUuid>

#include <memory>

class QQmlComponent;
class QQmlEngine;
class QQuickWebEngineProfile;
class RequestGuard;
class WebPage;

// What every page of the engine shares: the QML engine that makes the
// view items, the view's component, and the hidden host window that holds
// every page no screen shows. Held by the pages too, so it outlives them
// whatever order they go in.
struct WebEngineShared
{
    WebEngineShared();
    ~WebEngineShared();
    // The hidden host, made on first use.
    QQuickWindow *host();
    // Sizes the host to hold its largest page and shows it only while one
    // of its pages is visible (not idle).
    void refreshHost();

    std::unique_ptr<QQmlEngine> qml;
    std::unique_ptr<QQmlComponent> view;
    QPointer<QQuickWindow> hostWindow;
    // Every page made, while it lives.
    QList<QPointer<WebPage>> pages;
};

// One profile and the folder it keeps on disk.
struct WebProfile
{
    // A task's profile (`fenced`) has a request guard; the general one none.
    WebProfile(const QString &name, const QString &folder, bool fenced);
    ~WebProfile();
    WebProfile(const WebProfile &) = delete;
    WebProfile &operator=(const WebProfile &) = delete;

    QQuickWebEngineProfile *profile = nullptr;
    // Owned by the profile, which it outlives by nothing.
    RequestGuard *guard = nullptr;
    QString folder;
    // The engine's own user agent, restored by the desktop device.
    QString ownUserAgent;
    // Delete the folder once the profile is gone.
    bool removeFolder = false;
};

class WebEngineBrowser final : public BrowserEngine
{
public:
    // `folder` holds the profiles: the data folder's "browser" in the app.
    explicit WebEngineBrowser(const QString &folder);
    ~WebEngineBrowser() override;

    bool available() const override { return true; }
    std::unique_ptr<BrowserPage> makePage(std::optional<QUuid> task, BrowserDevice device) override;
    std::unique_ptr<BrowserPage> makeSizedPage(std::optional<QUuid> task, BrowserDevice device) override;
    void removeTaskData(const QUuid &task) override;

    // The same page with its engine type, for the engine's own users.
    std::unique_ptr<WebPage> makeWebPage(std::optional<QUuid> task, BrowserDevice device);
    // Where a task's (or, with none, the general) profile keeps its files.
    QString profileFolder(std::optional<QUuid> task) const;

private:
    std::shared_ptr<WebProfile> profile(std::optional<QUuid> task);

    QString m_folder;
    std::shared_ptr<WebEngineShared> m_shared;
    std::shared_ptr<WebProfile> m_general;
    QHash<QUuid, std::shared_ptr<WebProfile>> m_tasks;
};
