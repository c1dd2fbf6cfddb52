#pragma once

// The main window's own decisions: whether looping effects may run, when
// the first-run tour opens by itself, the error alert's text and its
// dismissal, and the window's colour scheme from the store's theme.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppStore;

class WindowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Inputs the window gives from the design kit.
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    Q_PROPERTY(bool backgroundRun READ backgroundRun WRITE setBackgroundRun NOTIFY changed)
    Q_PROPERTY(bool motionLive READ motionLive NOTIFY changed)
    // "dark", "light" or "system": the appearance the window asks for.
    Q_PROPERTY(QString colorScheme READ colorScheme NOTIFY changed)
    // The one alert: a failure ("Algo deu errado"), or, when there is none,
    // the first run's notice that no agent program was found, which says
    // where the search looked and offers to search again.
    Q_PROPERTY(bool errorShown READ errorShown NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString errorDetails READ errorDetails NOTIFY changed)
    Q_PROPERTY(bool detectOffered READ detectOffered NOTIFY changed)

public:
    explicit WindowModel(QObject *parent = nullptr); // AppStore::shared()
    explicit WindowModel(AppStore *store, QObject *parent = nullptr);

    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);
    bool backgroundRun() const { return m_background; }
    void setBackgroundRun(bool on);
    bool motionLive() const;
    QString colorScheme() const;
    bool errorShown() const;
    QString errorTitle() const;
    QString errorText() const;
    QString errorDetails() const;
    bool detectOffered() const;

    // The window came on screen: opens the tour while it has never been
    // closed through its own buttons, except in a background run. A moment
    // later the heap room left over from making the window goes back to the
    // system.
    Q_INVOKABLE void windowShown();
    // The alert's "OK", or any other way of closing it.
    Q_INVOKABLE void dismissError();
    // The notice's "Detectar": closes it and searches for agent programs
    // again (the notice comes back when none is found).
    Q_INVOKABLE void detectAgents();

Q_SIGNALS:
    void changed();

private:
    // The no-agent notice is up (and no failure covers it).
    bool agentNotice() const;

    QPointer<AppStore> m_store;
    bool m_reduceMotion = false;
    bool m_background = false;
};
