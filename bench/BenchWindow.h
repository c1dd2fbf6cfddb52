#pragma once

// The app's main window as VarnelApp shows it, for the window benches: a
// private data and settings folder, the store with the app's services over a
// state file, and MainWindow.qml loaded through an engine that imports the
// views' modules from qrc:/. Offscreen unless another platform is asked for.

#include "BenchState.h"

#include "AppServices.h"
#include "AppStyle.h"
#include "Store/AppStore.h"
#include "Terminal/TerminalManager.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace BenchWindow {

// Before the application object exists.
inline void isolate(const QTemporaryDir &scratch)
{
    qputenv("VARNEL_HOME", scratch.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    qunsetenv("VARNEL_DEMO");
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// After it exists: the settings' names, and a user who has seen the tour
// (the benches measure the everyday window, not the first run).
inline void nameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("VarnelBench"));
    QCoreApplication::setApplicationName(QStringLiteral("Varnel"));
    QSettings().setValue(QStringLiteral("varnel.tour.seen"), true);
}

// The store, its services and the window, made in the app's order.
class App
{
public:
    App()
        : store(std::make_unique<AppStore>())
    {
        AppStore::setShared(store.get());
        services = std::make_unique<AppServices>(*store, TerminalManager::shared());
    }

    ~App()
    {
        engine.reset();
        TerminalManager::shared().stopAll();
        services.reset();
        AppStore::setShared(nullptr);
    }

    // Loads the window; nullptr when it could not be made.
    QQuickWindow *load(const QUrl &url = QUrl(QStringLiteral("qrc:/Varnel/Screens/Main/MainWindow.qml")))
    {
        // The app's own style and fonts, installed before any QML as the app does.
        AppStyle::install();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->load(url);
        const QList<QObject *> roots = engine->rootObjects();
        return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    }

    std::unique_ptr<AppStore> store;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<QQmlApplicationEngine> engine;
};

} // namespace BenchWindow
