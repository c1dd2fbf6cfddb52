#pragma once

// The dialogs of adding a project, put in place for the app while this
// object lives: the desktop's folder chooser (the desktop portal's, else
// Qt's own), the question before a folder is prepared (a sheet of the main
// window), and the menu's "Adicionar projeto…" command that runs both; with
// them, the menu's general browser commands, over the installed browser.

#include "App/MenuServices.h"
#include "Lifecycle/ProjectQuestions.h"

#include <QPointer>

class AppStore;
class StatusItem;

class ProjectDialogs final : public ProjectQuestions, public MenuServices
{
public:
    explicit ProjectDialogs(AppStore &store);

    QCoro::Task<bool> confirmPrepare(QString folder, bool alreadyRepo, int files) override;
    QCoro::Task<std::optional<QString>> chooseFolder() override;

    // The menu's services: adding a project, and the general browser while
    // the app has one.
    bool offers(MenuService service) const override;
    void addProjectViaPanel() override;
    void showBrowser() override;
    void newBrowserTab() override;
    void moveBrowserTab(int by) override;
    // Saves a task as one HTML file, asking where without blocking.
    void exportTask(const QUuid &task) override;
    // The status item, while the app has one.
    void setStatusItem(StatusItem *item);
    void setStatusItemVisible(bool visible) override;
    bool statusItemHostMissing() const override;

private:
    QPointer<AppStore> m_store;
    QPointer<StatusItem> m_statusItem;
};
