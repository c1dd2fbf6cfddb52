#include "Browser/WebEngineBrowser.h"
#include "Browser/PageScripts.h"
#include "Browser/RequestGuard.h"
#include "Browser/WebPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QThreadPool>
#include <QTimer>
#include <QWebEngineScript>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The page's view and the glue that hands its request signals to the C++
// object in `host` (the page, or a popup of it). What the glue cannot pass
// on, such as the view's own methods, stays here; the rules are in C++.
constexpr char viewSource[] = R"QML(
import QtQuick
import QtWebEngine

WebEngineView {
    property QtObject host

    // One of the engine's actions (back, copy, paste...), by its number.
    function act(action) {
        triggerWebAction(action)
    }
    function run(script, world, id) {
        runJavaScript(script, world, function (result) {
            if (host)
                host.scriptDone(id, result)
        })
    }
    onNewWindowRequested: function (request) {
        const target = host ? host.openWindow(request) : null
        if (target)
            target.acceptAsNewWindow(request)
    }
    onJavaScriptDialogRequested: function (request) {
        if (host)
            host.dialog(request)
    }
    onFileDialogRequested: function (request) {
        if (host)
            host.fileDialog(request)
    }
    onAuthenticationDialogRequested: function (request) {
        if (host)
            host.loginDialog(request)
    }
    onColorDialogRequested: function (request) {
        if (host)
            host.colorDialog(request)
    }
    onContextMenuRequested: function (request) {
        if (host)
            host.contextMenu(request)
    }
    onJavaScriptConsoleMessage: function (level, message) {
        if (host)
            host.console(level, message)
    }
}
)QML";

} // namespace

WebEngineShared::WebEngineShared()
    : qml(std::make_unique<QQmlEngine>())
    , view(std::make_unique<QQmlComponent>(qml.get()))
{
    view->setData(QByteArray(viewSource), QUrl(QStringLiteral("qrc:/Browser/WebPageView.qml")));
    if (view->isError())
        qWarning("The web page view does not load: %s", qPrintable(view->errorString()));
}

WebEngineShared::~WebEngineShared()
{
    if (hostWindow && !QCoreApplication::closingDown())
        hostWindow->deleteLater();
    view.reset();
    qml.reset();
}

QQuickWindow *WebEngineShared::host()
{
    if (!hostWindow) {
        hostWindow = new QQuickWindow;
        // One window for every page no screen shows, far off screen, that
        // takes neither focus nor input and no place in the task bar: a page
        // renders and runs its timers and animation frames only in a window
        // that was shown. One window, not one per page: each window costs
        // its own scene graph and graphics context.
        hostWindow->setFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::Tool
                             | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
        hostWindow->setTitle(QStringLiteral("Varnel pages"));
        hostWindow->setGeometry(QRect(QPoint(-30000, -30000), QSize(1280, 800)));
    }
    return hostWindow;
}

void WebEngineShared::refreshHost()
{
    if (!hostWindow)
        return;
    QSize size(1, 1);
    bool live = false;
    const QList<QQuickItem *> pages = hostWindow->contentItem()->childItems();
    for (const QQuickItem *page : pages) {
        size = size.expandedTo(page->size().toSize());
        live = live || page->isVisible();
    }
    if (hostWindow->size() != size)
        hostWindow->resize(size);
    if (hostWindow->isVisible() != live)
        hostWindow->setVisible(live);
}

WebProfile::WebProfile(const QString &name, const QString &folder, bool fenced)
    : profile(new QQuickWebEngineProfile)
    , folder(folder)
{
    // Before any page exists: no request of the profile goes unasked.
    if (fenced) {
        guard = new RequestGuard(profile);
        profile->setUrlRequestInterceptor(guard);
        // What the filter never sees, a task's pages cannot start: peer
        // connections send UDP and look up names of the page's choosing,
        // and WebTransport speaks UDP too. In every document of every frame
        // and window of the profile, before the page's own scripts.
        QWebEngineScript peerless;
        peerless.setName(QStringLiteral("varnel-peerless"));
        peerless.setSourceCode(PageScripts::peerlessSource());
        peerless.setInjectionPoint(QWebEngineScript::DocumentCreation);
        peerless.setWorldId(QWebEngineScript::MainWorld);
        peerless.setRunsOnSubFrames(true);
        QObject *scripts = profile->property("userScripts").value<QObject *>();
        if (!scripts || !QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, peerless)))
            qWarning("A task's pages could not be kept from peer connections");
    }
    // The name first: it decides the default paths, which the two below
    // then replace. A profile with a name keeps its data on disk.
    profile->setStorageName(name);
    profile->setOffTheRecord(false);
    profile->setPersistentStoragePath(folder + QStringLiteral("/storage"));
    profile->setCachePath(folder + QStringLiteral("/cache"));
    profile->setHttpCacheType(QQuickWebEngineProfile::DiskHttpCache);
    profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::AllowPersistentCookies);
    ownUserAgent = profile->httpUserAgent();
}

namespace {

// A profile's folder holds its storage and disk cache, often thousands of
// files: removing them is the pool's work, never the window's.
void removeFolderInPool(const QString &folder)
{
    static_cast<void>(QtConcurrent::run(QThreadPool::globalInstance(), [folder] { QDir(folder).removeRecursively(); }));
}

} // namespace

WebProfile::~WebProfile()
{
    // Pages release their view items later, from the event loop; the profile
    // goes after them, and its folder after the profile. When the
    // application is ending there is no later: the process's end frees them.
    if (QCoreApplication::closingDown())
        return;
    if (removeFolder) {
        // The engine may still write while the profile winds down: the
        // folder goes a moment after the profile.
        const QString doomed = folder;
        QObject::connect(profile, &QObject::destroyed, QCoreApplication::instance(), [doomed] {
            QTimer::singleShot(300, QCoreApplication::instance(), [doomed] { removeFolderInPool(doomed); });
        });
    }
    profile->deleteLater();
}

WebEngineBrowser::WebEngineBrowser(const QString &folder)
    : m_folder(folder)
{
}

WebEngineBrowser::~WebEngineBrowser() = default;

QString WebEngineBrowser::profileFolder(std::optional<QUuid> task) const
{
    const QString name = task ? QStringLiteral("task-") + task->toString(QUuid::WithoutBraces).toUpper()
                              : QStringLiteral("general");
    return m_folder + QStringLiteral("/profiles/") + name;
}

std::shared_ptr<WebProfile> WebEngineBrowser::profile(std::optional<QUuid> task)
{
    if (!task) {
        if (!m_general)
            m_general = std::make_shared<WebProfile>(QStringLiteral("general"), profileFolder(std::nullopt), false);
        return m_general;
    }
    std::shared_ptr<WebProfile> &entry = m_tasks[*task];
    if (!entry) {
        entry = std::make_shared<WebProfile>(
            QStringLiteral("task-") + task->toString(QUuid::WithoutBraces).toUpper(), profileFolder(task), true);
    }
    return entry;
}

std::unique_ptr<WebPage> WebEngineBrowser::makeWebPage(std::optional<QUuid> task, BrowserDevice device)
{
    // The pages' own QML engine and view come with the first page: a start
    // that shows none never loads the engine's QML side.
    if (!m_shared)
        m_shared = std::make_shared<WebEngineShared>();
    return std::make_unique<WebPage>(m_shared, profile(task), device, task.has_value());
}

std::unique_ptr<BrowserPage> WebEngineBrowser::makePage(std::optional<QUuid> task, BrowserDevice device)
{
    return makeWebPage(task, device);
}

std::unique_ptr<BrowserPage> WebEngineBrowser::makeSizedPage(std::optional<QUuid> task, BrowserDevice device)
{
    const std::shared_ptr<WebProfile> shared = profile(task);
    const QString agent = shared->profile->httpUserAgent();
    std::unique_ptr<WebPage> page = makeWebPage(task, device);
    page->keepProfileAgent();
    shared->profile->setHttpUserAgent(agent);
    return page;
}

void WebEngineBrowser::removeTaskData(const QUuid &task)
{
    const auto found = m_tasks.constFind(task);
    if (found != m_tasks.constEnd()) {
        // Deleted with the profile, which goes once no page holds it.
        found.value()->removeFolder = true;
        m_tasks.erase(found);
        return;
    }
    removeFolderInPool(profileFolder(task));
}
