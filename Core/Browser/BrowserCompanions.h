#pragma once

// The phone-size copies of browser tabs: at most one per tab, made the
// first time a screen shows the tab side by side with a phone, kept (with
// its page) when that ends, and closed with its tab. A copy shares its
// tab's website data (a task's cookies and storage, or the general ones) and
// loads the tab's address when the screen asks; it follows nothing else.

#include <QHash>
#include <QObject>
#include <QUuid>

class BrowserTab;

class BrowserCompanions : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~BrowserCompanions() override;

    // The copy of `main`, made on first use: a tab of the same owner and
    // shots folder on a phone-size page.
    BrowserTab *companion(BrowserTab &main);
    // The copy of the tab with this id, if one was made.
    BrowserTab *existing(const QUuid &mainTab) const { return m_tabs.value(mainTab, nullptr); }
    // The tab with this id is closing: its copy, if any, goes with it.
    void remove(const QUuid &mainTab);
    int count() const { return int(m_tabs.size()); }

Q_SIGNALS:
    void changed(const QUuid &mainTab);

private:
    QHash<QUuid, BrowserTab *> m_tabs;
};
