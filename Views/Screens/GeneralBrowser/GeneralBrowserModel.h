#pragma once

// What the general browser screen shows: the browser's selected general
// tab, which cover lies over its page (the start page, the error of its
// last load, or none) and how wide the address field may grow beside the
// island. On appear it brings back the saved tabs once per run, or opens a
// blank one, so there is always a tab; a tab's saved address loads only when
// that tab is first shown.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BrowserManager;
class BrowserTab;

namespace GeneralBrowserRules {

// "none" while a load runs; "error" when the last load failed (also a
// first load, before the tab had an address); "start" for a tab with no
// address and none waiting; else "none".
QString overlay(bool hasAddress, bool hasPending, bool loading, bool hasError);
// The address field keeps the header's middle free for the island.
double addressMaxWidth(double width, double islandWidth);

} // namespace GeneralBrowserRules

class GeneralBrowserModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *tab READ tabObject NOTIFY tabChanged)
    Q_PROPERTY(QString tabId READ tabId NOTIFY tabChanged)
    // "none", "start" or "error".
    Q_PROPERTY(QString overlay READ overlay NOTIFY pageChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY pageChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(double islandWidth READ islandWidth WRITE setIslandWidth NOTIFY widthChanged)
    Q_PROPERTY(double addressMaxWidth READ addressMaxWidth NOTIFY widthChanged)

public:
    explicit GeneralBrowserModel(QObject *parent = nullptr);

    BrowserTab *tab() const { return m_tab; }
    QObject *tabObject() const;
    QString tabId() const;
    QString overlay() const;
    QString errorMessage() const;
    double width() const { return m_width; }
    void setWidth(double width);
    double islandWidth() const { return m_islandWidth; }
    void setIslandWidth(double width);
    double addressMaxWidth() const { return GeneralBrowserRules::addressMaxWidth(m_width, m_islandWidth); }

    // The screen came up: the saved tabs come back (once per run), else a
    // blank tab is opened and selected.
    Q_INVOKABLE void appear();
    // The error view's button: the error goes and the page reloads.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void tabChanged();
    void pageChanged();
    void widthChanged();

private:
    void follow();

    QPointer<BrowserManager> m_manager;
    QPointer<BrowserTab> m_tab;
    double m_width = 1100;
    double m_islandWidth = 0;
};
