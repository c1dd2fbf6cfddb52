#include "StatusItem.h"

#include "Design/Motion.h"
#include "Tray/PanelPlacement.h"
#include "Store/AppStore.h"

#include <QCursor>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QtMath>

StatusItem::StatusItem(AppStore &store, QQmlEngine &engine, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_engine(engine)
    , m_state(&store)
{
    m_menu.addAction(QStringLiteral("Abrir o Varnel"), this, &StatusItem::showMainWindow);
    connect(&m_state, &TrayIconState::changed, this, &StatusItem::showPicture);

    m_hostAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    m_hosts.setConnection(QDBusConnection::sessionBus());
    m_hosts.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    m_hosts.addWatchedService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    connect(&m_hosts, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
        const bool available = QSystemTrayIcon::isSystemTrayAvailable();
        // A tray that came (or came back) gets the item anew: the old one
        // was made for no tray, or registered with the tray that left.
        if (m_tray) {
            setVisible(false);
            setVisible(true);
        }
        if (available != m_hostAvailable) {
            m_hostAvailable = available;
            Q_EMIT hostChanged();
        }
    });
}

StatusItem::~StatusItem()
{
    closePanel();
}

void StatusItem::setVisible(bool visible)
{
    if (Motion::background())
        return;
    if (visible) {
        if (m_tray)
            return;
        m_tray = std::make_unique<QSystemTrayIcon>();
        m_tray->setContextMenu(&m_menu);
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                // Where the pointer is now, at the click, stands for the icon
                // on trays that do not say where their icons are.
                m_pointerAtActivation = QCursor::pos();
                togglePanel();
            }
        });
        m_state.setActive(true);
        showPicture();
        m_tray->show();
        return;
    }
    if (!m_tray)
        return;
    closePanel();
    m_state.setActive(false);
    m_tray->hide();
    m_tray.reset();
}

void StatusItem::showPicture()
{
    if (!m_tray)
        return;
    m_tray->setIcon(m_state.icon());
    m_tray->setToolTip(m_state.toolTip());
}

void StatusItem::togglePanel()
{
    if (m_panel && m_panel->isVisible()) {
        closePanel();
        return;
    }
    openPanel();
}

void StatusItem::openPanel()
{
    closePanel();
    // A fresh panel for every opening: nothing of the last one survives
    // but what the store holds.
    auto *view = new QQuickView(&m_engine, nullptr);
    m_panel = view;
    view->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    view->setTitle(QStringLiteral("Varnel"));
    view->setColor(Qt::transparent);
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setSource(QUrl(QStringLiteral("qrc:/Varnel/Screens/TrayPanel/TrayPanel.qml")));
    if (view->status() != QQuickView::Ready || !view->rootObject()) {
        qWarning("The tray panel did not load");
        closePanel();
        return;
    }
    // The panel closes when it leads into the main window, and when the
    // person turns to another window (once it had the focus at all: some
    // sessions never give it).
    connect(view->rootObject(), SIGNAL(leaving()), this, SLOT(panelLeft()));
    connect(view, &QWindow::activeChanged, this, [this, view] {
        if (!view->isActive() && view->property("varnelWasActive").toBool())
            QMetaObject::invokeMethod(this, [this, view] {
                if (m_panel == view && !view->isActive())
                    closePanel();
            }, Qt::QueuedConnection);
        if (view->isActive())
            view->setProperty("varnelWasActive", true);
    });
    connect(view, &QWindow::visibleChanged, this, [this, view](bool shown) {
        if (!shown && m_panel == view)
            closePanel();
    });

    // By the icon where the tray says where it is, else where the pointer
    // was at the click; kept on the screen either way, also as the panel
    // grows once its rows are in. Some sessions place it themselves.
    const QRect icon = m_tray ? m_tray->geometry() : QRect();
    const QPoint pointer = m_pointerAtActivation.value_or(QCursor::pos());
    m_pointerAtActivation.reset();
    const auto place = [view, icon, pointer] {
        QQuickItem *root = view->rootObject();
        if (!root)
            return;
        QList<PanelPlacement::Screen> screens;
        for (QScreen *s : QGuiApplication::screens())
            screens.append({s->geometry(), s->availableGeometry()});
        const QSize size(qCeil(root->width()), qCeil(root->height()));
        view->setPosition(PanelPlacement::place(icon, pointer, size, screens));
    };
    place();
    connect(view->rootObject(), &QQuickItem::heightChanged, view, place);
    connect(view->rootObject(), &QQuickItem::widthChanged, view, place);
    view->show();
    view->raise();
    view->requestActivate();
}

void StatusItem::closePanel()
{
    if (!m_panel)
        return;
    QQuickView *view = m_panel;
    m_panel = nullptr;
    view->disconnect(this);
    view->hide();
    view->deleteLater();
}

void StatusItem::panelLeft()
{
    closePanel();
}

void StatusItem::showMainWindow()
{
    closePanel();
    if (m_store)
        Q_EMIT m_store->raiseRequested();
}
