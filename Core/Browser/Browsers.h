#pragma once

// The task browser as one piece: the consent questions, the tabs, the
// agents' commands and the page notes, made once for the store. The app
// reaches it through these entry points: archiving a task, the answer to a
// browse question, the step that was just saved, and the agents' command.

#include "Browser/BrowseApproval.h"
#include "Browser/BrowserCommands.h"
#include "Browser/BrowserManager.h"
#include "Browser/BrowserTabs.h"
#include "Browser/PageNotes.h"

#include <QObject>

class Browsers : public QObject, public BrowserTabs
{
    Q_OBJECT
public:
    // `command` runs the app's own commands (the page notes' "send").
    Browsers(AppStore &store, PageNoteSender::Command command, QObject *parent = nullptr);
    ~Browsers() override;

    BrowseApproval &approval() { return m_approval; }
    BrowserManager &manager() { return m_manager; }
    BrowserCommands &commands() { return m_commands; }
    PageNoteSender &notes() { return m_notes; }

    // Archiving: the task's tab, its windows and its data go; its browse
    // questions are refused without putting the task back to work.
    void closeBrowserTask(const QUuid &task) { m_manager.closeTask(task); }
    // The browse question's answer, before the store applies its own (always
    // false, so the store then does it).
    bool answerBrowse(const Decision &decision, bool approve, bool always)
    {
        return m_approval.answer(decision, approve, always);
    }
    // After a saved step.
    void browserAfterTurn(const QUuid &task, const Turn &turn) { m_manager.afterTurn(task, turn); }

    // ---- BrowserTabs ----
    BrowserManager *tabManager() override { return &m_manager; }
    BrowserTab *tab(const QUuid &id) const override { return m_manager.tabById(id); }
    BrowserTab *taskTab(const QUuid &task) override;
    BrowserTab *companion(const QUuid &tab) override;

private:
    AppStore &m_store;
    BrowseApproval m_approval;
    BrowserManager m_manager;
    BrowserCommands m_commands;
    PageNoteSender m_notes;
};
