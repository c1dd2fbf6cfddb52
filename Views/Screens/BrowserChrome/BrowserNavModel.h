#pragma once

// The back, forward and reload-or-stop buttons of a browser tab: what each
// shows and whether it can act, from the tab's history and loading state.

#include "ShownTab.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BrowserTab;

class BrowserNavModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tabId READ tabId WRITE setTabId NOTIFY tabIdChanged)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString backHelp READ backHelp CONSTANT)
    Q_PROPERTY(QString forwardHelp READ forwardHelp CONSTANT)
    // The third button: "xmark" / "Parar" while loading, else
    // "arrow.clockwise" / "Recarregar".
    Q_PROPERTY(QString reloadSymbol READ reloadSymbol NOTIFY changed)
    Q_PROPERTY(QString reloadHelp READ reloadHelp NOTIFY changed)

public:
    explicit BrowserNavModel(QObject *parent = nullptr);

    QString tabId() const { return m_shown->tabIdText(); }
    void setTabId(const QString &id);
    QString taskId() const { return m_shown->taskIdText(); }
    void setTaskId(const QString &id);

    bool canGoBack() const;
    bool canGoForward() const;
    bool loading() const;
    QString backHelp() const { return QStringLiteral("Voltar"); }
    QString forwardHelp() const { return QStringLiteral("Avançar"); }
    QString reloadSymbol() const;
    QString reloadHelp() const;

    Q_INVOKABLE void back();
    Q_INVOKABLE void forward();
    // Stops a page that loads; reloads any other, its error view gone.
    Q_INVOKABLE void reloadOrStop();

Q_SIGNALS:
    void tabIdChanged();
    void taskIdChanged();
    void changed();

private:
    void follow();

    ShownTab *m_shown = new ShownTab(this);
    QPointer<BrowserTab> m_watched;
};
