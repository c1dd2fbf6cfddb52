#include "ProjectDialogs.h"

#include "App/MenuCommands.h"
#include "App/PortalFolderChooser.h"
#include "Export/ExportQuestion.h"
#include "Export/TaskExporter.h"
#include "Browser/BrowserManager.h"
#include "Browser/BrowserTabs.h"
#include "Lifecycle/PrepareQuestion.h"
#include "Lifecycle/ProjectSetup.h"
#include "Main/AppMenus.h"
#include "Store/AppStore.h"
#include "StatusItem.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

#include <QCoroSignal>

namespace {

// Qt's own folder chooser, for desktops without a portal. Opened without a
// nested event loop: the answer is awaited.
QCoro::Task<std::optional<QString>> chooseWithQt()
{
    // Deleted here once read: closing it must not take the choice with it.
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, ProjectSetup::chooserMessage, QDir::homePath());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, ProjectSetup::chooserButton);
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    // Modal for the whole app (open() would make it modal to a parent
    // window it does not have).
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

QCoro::Task<std::optional<QString>> chooseWithDesktop()
{
    const PortalFolderChooser::Answer answer =
        co_await PortalFolderChooser::choose(ProjectSetup::chooserMessage, ProjectSetup::chooserButton);
    if (answer.portal)
        co_return answer.folder;
    co_return co_await chooseWithQt();
}

// Where to save an export: the desktop's chooser, else Qt's own, both
// awaited without a nested event loop, so agents' requests are still
// answered while it is open.
QCoro::Task<std::optional<QString>> chooseExportFile(QString proposedName)
{
    const QString title = QStringLiteral("Exportar a tarefa");
    const QString accept = QStringLiteral("Salvar");
    QCoro::Task<PortalFolderChooser::Answer> asking = PortalFolderChooser::chooseSave(title, accept, proposedName);
    const PortalFolderChooser::Answer answer = co_await std::move(asking);
    if (answer.portal)
        co_return answer.folder;
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title, QDir::home().filePath(proposedName));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("HTML (*.html)"));
    dialog->setDefaultSuffix(QStringLiteral("html"));
    dialog->setLabelText(QFileDialog::Accept, accept);
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

} // namespace

ProjectDialogs::ProjectDialogs(AppStore &store)
    : m_store(&store)
{
    install(this);
    AppMenus::of(&store)->setServices(this);
}

bool ProjectDialogs::offers(MenuService service) const
{
    switch (service) {
    case MenuService::addProject:
    case MenuService::exportTask:
        return true;
    case MenuService::browser:
    case MenuService::newBrowserTab:
    case MenuService::moveBrowserTab:
        return BrowserTabs::current().tabManager() != nullptr;
    case MenuService::statusItem:
        return m_statusItem != nullptr;
    default:
        return false;
    }
}

void ProjectDialogs::setStatusItem(StatusItem *item)
{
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
    return m_statusItem && !m_statusItem->hostAvailable();
}

void ProjectDialogs::showBrowser()
{
    if (BrowserManager *manager = BrowserTabs::current().tabManager())
        manager->showBrowser();
}

void ProjectDialogs::newBrowserTab()
{
    if (BrowserManager *manager = BrowserTabs::current().tabManager())
        manager->newGeneralTab(std::nullopt, true);
}

void ProjectDialogs::moveBrowserTab(int by)
{
    if (BrowserManager *manager = BrowserTabs::current().tabManager())
        manager->moveGeneral(by);
}

void ProjectDialogs::exportTask(const QUuid &task)
{
    if (!m_store)
        return;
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
