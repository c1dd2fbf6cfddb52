#include "App/AppServices.h"
#include "App/QuitSignals.h"
#include "Foundation/Paths.h"
#include "Store/AppStore.h"
#include "Terminal/TerminalManager.h"

#include <QApplication>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QUrl>

#include <csignal>

int main(int argc, char *argv[])
{
    // A peer that goes away mid-write must never kill the app.
    std::signal(SIGPIPE, SIG_IGN);

    QApplication app(argc, argv);
    // The user settings are stored under these names: set them first.
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    QApplication::setOrganizationName(QStringLiteral("Varnel"));
    QApplication::setOrganizationDomain(QStringLiteral("dev.varnel"));
    // SIGTERM, SIGINT and SIGHUP end the run through the same path as a quit
    // from the menu, so what the store holds reaches the disk.
    QuitSignals quitSignals;

    // Agents run the scripts kept in the data folder: one that other users
    // can change is never used.
    Paths::ensure();
    if (const std::optional<QString> problem = Paths::privacyProblem()) {
        qCritical("%s", qPrintable(*problem));
        QMessageBox::critical(nullptr, QStringLiteral("Varnel"), *problem);
        return 1;
    }

    auto *store = new AppStore(&app);
    AppStore::setShared(store);
    AppServices services(*store, TerminalManager::shared());
    store->start();

    qmlRegisterSingletonInstance("Varnel", 1, 0, "Store", store);

    QQmlApplicationEngine engine;
    // The views' modules (Varnel.Design, ...) live under qrc:/Varnel.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Views/Main.qml")));
    const int code = app.exec();
    store->waitForWrites();
    return code;
}
