#include "DetachedWindows.h"

#include "Foundation/IdText.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <utility>

namespace {

const QUrl windowSource(QStringLiteral("qrc:/Varnel/Screens/Detached/TaskWindow.qml"));

// Every terminal host under `item`.
void collectHosts(QQuickItem *item, QList<QQuickItem *> &hosts)
{
    if (item->inherits("TerminalHost"))
        hosts.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectHosts(child, hosts);
}

// The first visible terminal host of the task under `item`.
QQuickItem *findHost(QQuickItem *item, const QUuid &id)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->inherits("TerminalHost") && QUuid(item->property("taskId").toString()) == id)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *host = findHost(child, id))
            return host;
    }
    return nullptr;
}

} // namespace

DetachedWindows::DetachedWindows(QQmlEngine *engine, const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_store(store ? store : StoreParts::shared())
{
}

DetachedWindows::~DetachedWindows()
{
    const auto entries = std::exchange(m_windows, {});
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (QQuickWindow *w = it->window) {
            w->disconnect(this);
            delete w;
        }
        if (m_store)
            m_store.navigation->editDetachedTasks([&](QSet<QUuid> &ids) { ids.remove(it.key()); });
    }
}

DetachedWindows *DetachedWindows::create(QQmlEngine *engine, QJSEngine *)
{
    return new DetachedWindows(engine);
}

void DetachedWindows::start()
{
    if (m_started || !m_store)
        return;
    m_started = true;
    connect(m_store.navigation, &Navigation::detachRequestChanged, this, &DetachedWindows::takeRequest);
}

void DetachedWindows::takeRequest()
{
    const std::optional<QUuid> request = m_store.navigation->detachRequest();
    if (!request)
        return;
    // Taken: cleared so that the next request for the same task is seen too.
    m_store.navigation->setDetachRequest(std::nullopt);
    open(*request);
}

QQuickWindow *DetachedWindows::window(const QUuid &id) const
{
    const auto it = m_windows.constFind(id);
    return it == m_windows.cend() ? nullptr : it->window.data();
}

void DetachedWindows::raise(QQuickWindow *window) const
{
    // Activation brings the window forward where the desktop allows it.
    window->show();
    window->requestActivate();
}

void DetachedWindows::open(const QUuid &id)
{
    if (id.isNull() || !m_store || !m_engine)
        return;
    if (QQuickWindow *existing = window(id)) {
        raise(existing);
        return;
    }
    if (!m_component) {
        m_component = std::make_unique<QQmlComponent>(m_engine, windowSource);
    }
    QObject *made = m_component->isReady()
        ? m_component->createWithInitialProperties({{QStringLiteral("taskId"), IdText::of(id)}})
        : nullptr;
    auto *w = qobject_cast<QQuickWindow *>(made);
    if (!w) {
        qWarning().noquote() << "detached task window:" << m_component->errorString();
        delete made;
        m_store.navigation->reportError(QStringLiteral("Não consegui abrir a tarefa numa janela separada. "
                                                "Continue por aqui, na janela principal."));
        return;
    }
    QQmlEngine::setObjectOwnership(w, QQmlEngine::CppOwnership);
    // The see-through glass levels show the desktop only through a window
    // made with an alpha channel, which is fixed when it is first shown.
    QSurfaceFormat format = w->format();
    format.setAlphaBufferSize(8);
    w->setFormat(format);
    m_windows.insert(id, Entry{w});
    connect(w, &QWindow::visibleChanged, this, [this, id, w](bool visible) {
        if (!visible)
            closed(id, w);
    });
    raise(w);
    m_store.navigation->editDetachedTasks([&](QSet<QUuid> &ids) { ids.insert(id); });
    Q_EMIT countChanged();
}

void DetachedWindows::bringBack(const QUuid &id)
{
    if (QQuickWindow *w = window(id))
        w->close();
}

void DetachedWindows::closed(const QUuid &id, QQuickWindow *w)
{
    const auto it = m_windows.find(id);
    if (it == m_windows.end() || it->window != w)
        return;
    m_windows.erase(it);
    w->disconnect(this);
    retireHosts(w);
    if (m_store)
        m_store.navigation->editDetachedTasks([&](QSet<QUuid> &ids) { ids.remove(id); });
    giveTerminalBack(id, w);
    w->deleteLater();
    Q_EMIT countChanged();
}

void DetachedWindows::giveTerminalBack(const QUuid &id, QQuickWindow *leaving) const
{
    // The task's one terminal item goes to the host that shows the task
    // elsewhere (the main window's task screen), if one is on screen; with
    // none it waits, unparented, for the next host that shows the task.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick || quick == leaving || !quick->isVisible())
            continue;
        if (QQuickItem *host = findHost(quick->contentItem(), id)) {
            QMetaObject::invokeMethod(host, "attach");
            return;
        }
    }
}

void DetachedWindows::retireHosts(QQuickWindow *leaving) const
{
    // A host takes the terminal whenever it turns visible, and one that
    // loses its parent while its window is torn down turns visible again:
    // hidden for good first, the leaving window's hosts take nothing back.
    QList<QQuickItem *> hosts;
    collectHosts(leaving->contentItem(), hosts);
    for (QQuickItem *host : std::as_const(hosts)) {
        const QList<QQuickItem *> children = host->childItems();
        for (QQuickItem *child : children)
            child->setParentItem(nullptr);
        host->setVisible(false);
    }
}
