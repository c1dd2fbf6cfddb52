#pragma once

// What the accessibility panel under a browser page shows: the findings of
// the tab's last check (one row each, in the page's order), the count of
// problems and errors, and whether the findings can go to an agent (only
// for a task's tab). The panel shows while the tab holds a
// check's result, or while the check it ran got no answer from the page;
// closing it lets go of both. Findings reach an agent only through the
// browser's note sender, the one road into an agent's terminal.

#include "Browser/BrowserRecords.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BrowserTab;

class A11yPanelModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The BrowserTab whose findings are shown.
    Q_PROPERTY(QObject *tab READ tabObject WRITE setTab NOTIFY tabChanged)
    // The task whose agent receives the findings; empty in the general browser.
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool noAnswer READ noAnswer NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int errorCount READ errorCount NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // "ok" (no findings), "warning" (no errors) or "error".
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    // The list area's text when there is no row.
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString sendTitle READ sendTitle CONSTANT)
    Q_PROPERTY(QString closeTitle READ closeTitle CONSTANT)

public:
    enum Role { MessageRole = Qt::UserRole + 1, SelectorRole, ErrorRole, SymbolRole, RuleRole };
    Q_ENUM(Role)

    explicit A11yPanelModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QObject *tabObject() const;
    BrowserTab *tab() const;
    void setTab(QObject *tab);
    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &id);

    bool shown() const { return m_issues.has_value() || m_noAnswer; }
    bool noAnswer() const { return m_noAnswer; }
    int count() const { return m_issues ? int(m_issues->size()) : 0; }
    int errorCount() const;
    QString countText() const;
    QString tone() const;
    bool canSend() const;
    bool sending() const { return m_sending; }
    QString note() const;
    static QString title() { return QStringLiteral("Acessibilidade"); }
    static QString sendTitle() { return QStringLiteral("Mandar pro agente"); }
    static QString closeTitle() { return QStringLiteral("Fechar"); }

    // "3 problemas · 1 erro", "1 problema", "nenhum problema".
    static QString countText(int count, int errors);
    // What goes to the agent: the findings' summary under a request.
    static QString request(const QList<A11yIssue> &issues);

    // Runs the check on the tab's page: its findings go into the tab; a page
    // that does not answer shows "A página não respondeu." here.
    Q_INVOKABLE void check();
    // Sends the findings shown now to the task's agent; once at a time.
    Q_INVOKABLE void send();
    // Hides the panel: the tab lets go of its findings.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void tabChanged();
    void taskIdChanged();
    void changed();
    void sendingChanged();

private:
    void reload();
    void setNoAnswer(bool on);
    void setSending(bool on);

    QPointer<BrowserTab> m_tab;
    QString m_taskId;
    QUuid m_task;
    std::optional<QList<A11yIssue>> m_issues;
    bool m_noAnswer = false;
    bool m_sending = false;
    // Tells a check's answer from the page it was asked of.
    quint64 m_generation = 0;
};
