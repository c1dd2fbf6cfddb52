#pragma once

// The browser tab a chrome model shows, named the way screens name it: by
// the tab's own id, or, with none, as the task's own tab; with `companion`
// set, the phone-size copy of that tab instead. Re-found whenever a name
// changes, and dropped (tabChanged, tab() null) when the tab goes.

#include "Browser/BrowserTab.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

class ShownTab : public QObject
{
    Q_OBJECT
public:
    explicit ShownTab(QObject *owner);

    QString tabIdText() const;
    QString taskIdText() const;
    // True when the name changed (the tab was looked up again).
    bool setTabIdText(const QString &text);
    bool setTaskIdText(const QString &text);
    bool setCompanion(bool companion);
    bool companion() const { return m_companion; }

    // The tab shown now; null when none is named or it is gone.
    BrowserTab *tab() const { return m_tab; }
    // The main tab (itself unless `companion`).
    BrowserTab *mainTab() const { return m_main; }
    // The task whose browser this is; none for the general browser.
    std::optional<QUuid> task() const;

    // Looks the tab up again (a screen that learned the tabs changed).
    void refind();

Q_SIGNALS:
    // Another tab, or none, is shown.
    void tabChanged();

private:
    QUuid m_tabId;
    QUuid m_taskId;
    bool m_companion = false;
    QPointer<BrowserTab> m_tab;
    QPointer<BrowserTab> m_main;
};
