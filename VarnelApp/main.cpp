#include "Design/DesignTypes.h"
#include "Terminal/TerminalHost.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

#include <csignal>

int main(int argc, char *argv[])
{
    // A peer that goes away mid-write must never kill the app.
    std::signal(SIGPIPE, SIG_IGN);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnel"));
    QApplication::setOrganizationName(QStringLiteral("Varnel"));
    QApplication::setOrganizationDomain(QStringLiteral("dev.varnel"));

    registerDesignTypes();
    TerminalHost::registerTypes();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/Views"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Views/Main.qml")));
    return app.exec();
}
