#pragma once

// The console panel under a browser page: what the page wrote to its
// console, oldest first, with errors and warnings told apart; the error
// count; clearing; and, in a task's browser with at least one error, sending
// the page's errors to the task's agent. The lines belong to the tab, so the
// panel coming and going keeps them.

#include "Browser/BrowserRecords.h"
#include "ShownTab.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BrowserTab;

class BrowserConsoleModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tabId READ tabId WRITE setTabId NOTIFY tabIdChanged)
    // The task whose browser this is; empty for the general browser.
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(int errorCount READ errorCount NOTIFY countsChanged)
    // "1 erro", "2 erros"; empty without errors.
    Q_PROPERTY(QString errorText READ errorText NOTIFY countsChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY countsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY countsChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString sendText READ sendText CONSTANT)
    Q_PROPERTY(QString clearText READ clearText CONSTANT)

public:
    enum Role { LineIdRole = Qt::UserRole + 1, LevelRole, TextRole, SymbolRole, KindRole };
    Q_ENUM(Role)

    explicit BrowserConsoleModel(QObject *parent = nullptr);

    QString tabId() const { return m_shown->tabIdText(); }
    void setTabId(const QString &id);
    QString taskId() const { return m_shown->taskIdText(); }
    void setTaskId(const QString &id);

    int errorCount() const;
    QString errorText() const;
    bool canSend() const;
    bool empty() const { return m_rows.isEmpty(); }
    QString title() const { return QStringLiteral("Console"); }
    QString placeholder() const
    {
        return QStringLiteral("Nada por aqui ainda. Logs, avisos e erros da página aparecem aqui.");
    }
    QString sendText() const { return QStringLiteral("Mandar os erros pro agente"); }
    QString clearText() const { return QStringLiteral("Limpar"); }

    // "error", "warn" or "other": how a level is drawn.
    static QString kind(const QString &level);
    static QString symbol(const QString &level);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void clear();
    // Sends the page's errors to the task's agent; nothing for a general tab.
    Q_INVOKABLE void sendErrors();

Q_SIGNALS:
    void tabIdChanged();
    void taskIdChanged();
    void countsChanged();
    // Lines came (or the number of lines changed) and the console is not
    // empty: the view shows the newest line.
    void grew();

private:
    void follow();
    void sync();

    ShownTab *m_shown = new ShownTab(this);
    QPointer<BrowserTab> m_watched;
    QList<ConsoleLine> m_rows;
};
