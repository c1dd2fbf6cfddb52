#pragma once

// Where a screen shows a browser tab's page: the tab's one web view moves
// into this item (out of the hidden host, or out of the screen that showed
// it before) and fills it, keeping its page, history and scripts as they
// were. When the item goes, or is given another tab, the view leaves: back
// into the hidden host while an agent or a flow drives the tab, else into
// no window, and the page goes idle. A surface never copies a page.

#include "ShownTab.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class BrowserTab;

class BrowserSurface : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The tab by its own id; or, with none, the task's own tab.
    Q_PROPERTY(QString tabId READ tabId WRITE setTabId NOTIFY tabIdChanged)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    // Shows the tab's phone-size copy instead of the tab.
    Q_PROPERTY(bool companion READ companion WRITE setCompanion NOTIFY companionChanged)
    // The page is in this item now.
    Q_PROPERTY(bool holding READ holding NOTIFY holdingChanged)

public:
    explicit BrowserSurface(QQuickItem *parent = nullptr);
    ~BrowserSurface() override;

    QString tabId() const { return m_shown->tabIdText(); }
    void setTabId(const QString &id);
    QString taskId() const { return m_shown->taskIdText(); }
    void setTaskId(const QString &id);
    bool companion() const { return m_shown->companion(); }
    void setCompanion(bool on);
    bool holding() const { return m_holding; }

    BrowserTab *tab() const { return m_shown->tab(); }

Q_SIGNALS:
    void tabIdChanged();
    void taskIdChanged();
    void companionChanged();
    void holdingChanged();

protected:
    void componentComplete() override;

private:
    void place();
    void release(BrowserTab *tab);
    void setHolding(bool holding);

    ShownTab *m_shown = new ShownTab(this);
    // The tab whose page this item took last.
    QPointer<BrowserTab> m_placed;
    bool m_holding = false;
};
