#pragma once

// The phone-size copy beside a tab's page: made the first time it is shown,
// it loads the tab's address then and whenever that address changes, and
// follows nothing else (a page the copy reached by its own links stays until
// the tab moves on). While neither has an address, a hint takes its place.

#include "ShownTab.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class BrowserTab;

class CompanionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The main tab, as BrowserSurface names it.
    Q_PROPERTY(QString tabId READ tabId WRITE setTabId NOTIFY tabIdChanged)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool hintShown READ hintShown NOTIFY changed)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString help READ help CONSTANT)

public:
    explicit CompanionModel(QObject *parent = nullptr);

    QString tabId() const { return m_main->tabIdText(); }
    void setTabId(const QString &id);
    QString taskId() const { return m_main->taskIdText(); }
    void setTaskId(const QString &id);

    bool hintShown() const;
    QString hint() const { return QStringLiteral("Abra uma página pra ver no celular"); }
    QString help() const { return QStringLiteral("A mesma página em tamanho de celular"); }

    BrowserTab *companion() const { return m_copy->tab(); }

Q_SIGNALS:
    void tabIdChanged();
    void taskIdChanged();
    void changed();

private:
    void follow();
    // Loads the main tab's address in the copy, unless it is there already.
    void sync();

    ShownTab *m_main = new ShownTab(this);
    ShownTab *m_copy = new ShownTab(this);
    QPointer<BrowserTab> m_watchedMain;
    QPointer<BrowserTab> m_watchedCopy;
    QUrl m_requested;
};
