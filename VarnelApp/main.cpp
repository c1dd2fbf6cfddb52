#include "AppServices.h"
#include "Browser/WebEngineBrowser.h"
#include "BrowserChrome/PageDialogHost.h"
#include "Browser/WebPageTools.h"
#include "Browser/WebEngineSetup.h"
#include "Browser/WebPreviewShooter.h"
#include "App/QtTranslations.h"
#include "App/QuitSignals.h"
#include "LastWindowQuit.h"
#include "App/SingleInstance.h"
#include "Foundation/Paths.h"
#include "Delivery/DeliveryJournal.h"
#include "Intake/LinkRoutes.h"
#include "Lifecycle/BrokenCopies.h"
#include "Lifecycle/UnrecordedCopies.h"
#include "Store/AppStore.h"
#include "Team/TeamLog.h"
#include "Terminal/TerminalManager.h"
#include "AppStyle.h"
#include "OfflineViews.h"
#include "ProjectDialogs.h"
#include "StatusItem.h"
#include "Store/UserSettings.h"
#include "Updates/Updater.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QScopeGuard>
#include <QQuickWindow>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <vector>

namespace {

// The start's steps with their times since main(), for finding where a slow
// start goes: QT_LOGGING_RULES="varnel.startup.debug=true".
Q_LOGGING_CATEGORY(lcStartup, "varnel.startup", QtWarningMsg)

} // namespace

int main(int argc, char *argv[])
{
    // How long the start takes until the window shows, for the log.
    QElapsedTimer sinceStart;
    sinceStart.start();
    const auto mark = [&sinceStart](const char *step) {
        qCDebug(lcStartup, "%7.1f ms  %s", sinceStart.nsecsElapsed() / 1e6, step);
    };
    // A peer that goes away mid-write must never kill the app.
    std::signal(SIGPIPE, SIG_IGN);

    // The web engine starts before the application object exists.
    WebEngineSetup::prepare();
    mark("web engine prepared");
    QApplication app(argc, argv);
    mark("application made");
    // The user settings are stored under these names: set them first.
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    QApplication::setOrganizationName(QStringLiteral("Varnel"));
    QApplication::setOrganizationDomain(QStringLiteral("dev.varnel"));
    // Qt's own dialogs speak the screens' language.
    if (!QtTranslations::install(app))
        qWarning("Qt's Brazilian Portuguese translations are not installed (qt6-translations-l10n)");
    // SIGTERM, SIGINT and SIGHUP end the run through the same path as a quit
    // from the menu, so what the store holds reaches the disk. Installed
    // before later starts can find this app, so a quit asked for from then on
    // always ends it cleanly.
    QuitSignals quitSignals;
    // One app per data folder: a later start hands its links to the running
    // app and ends; the running app receives them below, once the store exists.
    SingleInstance instance;
    if (const auto outcome = instance.claim(Paths::root(), QApplication::arguments());
        outcome != SingleInstance::Outcome::first) {
        if (outcome == SingleInstance::Outcome::forwarded)
            return 0;
        qCritical("%s", qPrintable(instance.failure()));
        QMessageBox::critical(nullptr, QStringLiteral("Varnel"), instance.failure());
        return 1;
    }

    mark("single instance claimed");
    // Agents run the scripts kept in the data folder: one that other users
    // can change is never used.
    Paths::ensure();
    if (const std::optional<QString> problem = Paths::privacyProblem()) {
        qCritical("%s", qPrintable(*problem));
        QMessageBox::critical(nullptr, QStringLiteral("Varnel"), *problem);
        return 1;
    }

    // The window's QML is read on the engine's own loading thread while the
    // state loads: its files, their imports and the types they name. Nothing
    // is made from it before the state is loaded and what an earlier run left
    // half done is settled; the loading only has a head start.
    AppStyle::install();
    mark("style installed");
    auto views = std::make_unique<QQmlApplicationEngine>();
    OfflineViews::install(*views);
    // The views' modules (Varnel.Design, Varnel.Screens, ...) live under qrc:/Varnel.
    views->addImportPath(QStringLiteral("qrc:/"));
    // What pages ask of the person shows in the app's own dialogs.
    PageDialogHost::install(*views);
    const QUrl mainWindow(QStringLiteral("qrc:/Varnel/Screens/Main/MainWindow.qml"));
    // The modules are imported here first: a module's plugin starts on this
    // thread, and the loading thread would wait for it until the window is
    // made.
    {
        QQmlComponent imports(views.get());
        imports.setData("import QtQml\nimport QtQml.Models\nimport QtQuick\nimport QtQuick.Window\n"
                        "import QtQuick.Controls\nimport QtQuick.Controls.impl\nimport QtQuick.Controls.Fusion\n"
                        "import QtQuick.Controls.Fusion.impl\nimport QtQuick.Layouts\nimport QtQuick.Templates\n"
                        "import QtQuick.Shapes\nimport Varnel.Design\nimport Varnel.Style\nimport Varnel.Screens\n"
                        "import Varnel.Terminal\nQtObject {}\n", QUrl(QStringLiteral("qrc:/Varnel/Screens/Main/startImports.qml")));
    }
    mark("modules imported");
    std::vector<std::unique_ptr<QQmlComponent>> readAhead;
    // The first screen's own files, which the window loads by name.
    for (const QUrl &url : {mainWindow, QUrl(QStringLiteral("qrc:/Varnel/Screens/Home/HomeView.qml")),
                            QUrl(QStringLiteral("qrc:/Varnel/Screens/Panel/PanelMaskBands.qml"))})
        readAhead.push_back(std::make_unique<QQmlComponent>(views.get(), url, QQmlComponent::Asynchronous));
    mark("window's files read ahead");

    // The browser's pages, with their profiles under the data folder.
    WebEngineBrowser browser(Paths::root() + QStringLiteral("/browser"));
    BrowserEngine::install(&browser);
    // The pictures of the copies' sites after each step.
    WebPreviewShooter shooter(browser);
    PreviewShooter::install(&shooter);
    mark("browser made");
    // The toolbar's inspector and data wipe.
    WebPageTools pageTools;
    BrowserPageTools::install(&pageTools);

    auto *store = new AppStore(&app);
    AppStore::setShared(store);
    AppServices services(*store, TerminalManager::shared());
    mark("services made");
    ProjectDialogs dialogs(*store);
    store->start();
    mark("store started");
    // Right after the state is loaded and before the first request is
    // served: the task copies an earlier run made but never saved a task for.
    UnrecordedCopies::settleAtStart(*store);
    // The task copies whose .git no longer leads to their project.
    BrokenCopies::checkAtStart(*store);
    // The deliveries an earlier run left cut short are finished or undone.
    DeliveryJournal::settleAtStart(store);
    mark("earlier runs settled");
    QObject::connect(&instance, &SingleInstance::urlReceived, store,
                     [store](const QUrl &url) { LinkRoutes::open(*store, url); });
    QObject::connect(&instance, &SingleInstance::activationRequested, store, &AppStore::raiseRequested);
    instance.deliverLaunchLinks();

    // The engine goes at this point of the way out, as if made here: before
    // the services and the store its screens reach.
    QQmlApplicationEngine &engine = *views;
    const auto engineGoes = qScopeGuard([&views] { views.reset(); });
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(mainWindow);
    readAhead.clear();
    mark("main window made");
    // The window's first frame shows this build works: after an update the
    // tree it replaced can go.
    if (auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first())) {
        auto confirmed = std::make_shared<QMetaObject::Connection>();
        *confirmed = QObject::connect(window, &QQuickWindow::frameSwapped, &app, [confirmed] {
            QObject::disconnect(*confirmed);
            Updater::shared().confirmStarted();
        }, Qt::QueuedConnection);
        // The start's length, taken on the thread that swapped the first
        // frame (the render thread's, which the GUI thread may keep waiting):
        // in milliseconds, and as the monotonic clock's reading, which a
        // program that started this one can compare with its own.
        auto swapped = std::make_shared<std::atomic_bool>(false);
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [swapped, sinceStart] {
            if (swapped->exchange(true))
                return;
            qInfo("first frame on screen %.1f ms after the start (monotonic clock %lld ns)",
                  sinceStart.nsecsElapsed() / 1e6, static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch()).count()));
        }, Qt::DirectConnection);
    }
    // The tray's item, once the window is up; a background run shows none.
    LastWindowQuit lastWindowQuit;
    StatusItem statusItem(*store, engine);
    dialogs.setStatusItem(&statusItem);
    statusItem.setVisible(UserSettings::readFlag(UserSettings::menuBar, true));
    mark("tray item made");
    const int code = app.exec();
    store->waitForWrites();
    TeamLog::flush();
    return code;
}
