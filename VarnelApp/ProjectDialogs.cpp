/*
 * Answers the app's menu commands and the questions asked while a project is added, mostly by
 * handing each on to the shared object that does the work. The constructor registers the object
 * for both roles and ties the update entry to the updater's signal. What the menus may show comes
 * from offers(), whose answers depend on the store, the browser's tab manager and the status item.
 * Store and status item are held by QPointer, which turns null when they are destroyed, so the
 * commands test them first and do nothing without them.
 */
#include "ProjectDialogs.h"

#include "App/MenuCommands.h"
#include "Export/ExportQuestion.h"
#include "Export/TaskExporter.h"
#include "Browser/BrowserManager.h"
#include "Browser/BrowserTabs.h"
#include "Lifecycle/PrepareQuestion.h"
#include "Lifecycle/ProjectSetup.h"
#include "Main/AppMenus.h"
#include "Shared/DesktopChoosers.h"
#include "Phone/PhoneServer.h"
#include "Store/AppStore.h"
#include "StatusItem.h"
#include "Updates/Updater.h"

#include <QGuiApplication>


namespace {

QCoro::Task<std::optional<QString>> chooseWithDesktop()
{
    co_return co_await DesktopChoosers::folder(ProjectSetup::chooserMessage, ProjectSetup::chooserButton);
}

// Where to save an export: the desktop's chooser, else Qt's own.
QCoro::Task<std::optional<QString>> chooseExportFile(QString proposedName)
{
    // The name is taken by value, so the coroutine's own frame keeps it alive while the chooser is
    // open; a reference could outlast the caller's string.
    co_return co_await DesktopChoosers::saveFile(QStringLiteral("Exportar a tarefa"), QStringLiteral("Salvar"),
                                                 proposedName, QStringLiteral("HTML (*.html)"),
                                                 QStringLiteral("html"));
}

} // namespace

ProjectDialogs::ProjectDialogs(AppStore &store)
    : m_store(&store)
{
    install(this);
    AppMenus::of(&store)->setServices(this);
    // The update item names the release the last check found, and the app
    // checks by itself each time it becomes active (at most every six hours).
    Updater &updater = Updater::shared();
    // With the store as context the connection ends when the store is destroyed, so the captured
    // pointer is never used after that.
    QObject::connect(&updater, &Updater::disponivelChanged, &store, [store = &store] {
        const std::optional<Lancamento> &release = Updater::shared().disponivel();
        // Without a release the menus get nullopt, which clears a version named earlier.
        AppMenus::of(store)->setAvailableUpdate(release ? std::optional(release->versao) : std::nullopt);
    });
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &updater, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            Updater::shared().verificarDeVezEmQuando();
    });
}

bool ProjectDialogs::offers(MenuService service) const
{
    switch (service) {
    case MenuService::addProject:
    case MenuService::exportTask:
    case MenuService::updater:
    case MenuService::phoneRemote:
        return true;
    case MenuService::browser:
    case MenuService::newBrowserTab:
    case MenuService::moveBrowserTab:
        // Asked anew at each call, since the installed browser can change; the three browser
        // commands below repeat the null test and do nothing without a manager.
        return BrowserTabs::current().tabManager() != nullptr;
    case MenuService::startDemo:
    case MenuService::stopDemo:
        return m_store && m_store->services().demo->hasDemo();
    case MenuService::statusItem:
        return m_statusItem != nullptr;
    default:
        // A service added to the enum stays unoffered until it gets a case here.
        return false;
    }
}

void ProjectDialogs::openUpdater()
{
    Updater::shared().abrir();
}

void ProjectDialogs::setStatusItem(StatusItem *item)
{
    // Stored before the menus are given their services again, so that offers() already answers for
    // the new item, or for none when it is null.
    m_statusItem = item;
    if (!m_store)
        return;
    AppMenus::of(m_store.data())->setServices(this);
    // The status item's entry says whether the session has a tray.
    if (item)
        QObject::connect(item, &StatusItem::hostChanged, m_store.data(), [this] {
            if (m_store)
                AppMenus::of(m_store.data())->setServices(this);
        });
}

void ProjectDialogs::setStatusItemVisible(bool visible)
{
    if (m_statusItem)
        m_statusItem->setVisible(visible);
}

bool ProjectDialogs::statusItemHostMissing() const
{
    // False without a status item too: a missing host is reported only for an item that exists.
    return m_statusItem && !m_statusItem->hostAvailable();
}

void ProjectDialogs::showBrowser()
{
    if (BrowserManager *manager = BrowserTabs::current().tabManager())
        manager->showBrowser();
}

void ProjectDialogs::newBrowserTab()
{
    // No address is passed, unlike a tab opened for a link.
    if (BrowserManager *manager = BrowserTabs::current().tabManager())
        manager->newGeneralTab(std::nullopt, true);
}

void ProjectDialogs::moveBrowserTab(int by)
{
    if (BrowserManager *manager = BrowserTabs::current().tabManager())
        manager->moveGeneral(by);
}

void ProjectDialogs::showPhoneRemote()
{
    PhoneServer::shared().setSheetOpen(true);
}

void ProjectDialogs::startDemo()
{
    if (m_store)
        m_store->services().demo->startDemo();
}

void ProjectDialogs::stopDemo()
{
    if (m_store)
        m_store->services().demo->stopDemo();
}

void ProjectDialogs::exportTask(const QUuid &task)
{
    if (!m_store)
        return;
    // The exporter gets its questions and side effects as callables, so the choosers and the
    // confirmation stay on this side; the struct is moved into the call, as nothing here needs it
    // afterwards.
    TaskExporter::Dialogs dialogs;
    dialogs.chooseFile = chooseExportFile;
    dialogs.confirmUnmasked = [](QString title) { return ExportQuestion::shared().ask(std::move(title)); };
    dialogs.reveal = TaskExporter::reveal;
    dialogs.readSecrets = TaskExporter::keychainSecrets;
    // Runs up to its first wait now; the rest finishes on its own.
    TaskExporter::exportTask(m_store, task, std::move(dialogs));
}

void ProjectDialogs::addProjectViaPanel()
{
    if (m_store) {
        // Runs up to its first wait now; the rest finishes on its own.
        ProjectSetup::addProjectViaPanel(m_store.data());
    }
}

QCoro::Task<bool> ProjectDialogs::confirmPrepare(QString folder, bool alreadyRepo, int files)
{
    return PrepareQuestion::shared().ask(std::move(folder), alreadyRepo, files);
}

QCoro::Task<std::optional<QString>> ProjectDialogs::chooseFolder()
{
    return chooseWithDesktop();
}
