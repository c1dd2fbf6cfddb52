#pragma once

// The results of a task's last flow run from its flows menu, for the panel
// under its page: one row per replayed flow (name, passed, message), the
// summary of the header and the close that lets the results go. Without
// results the panel is not shown. The runs after agent steps are kept in
// their steps instead and never come here.

#include "Model/Turn.h"
#include "Shared/FollowedTask.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class FlowRunState;

class FlowResultsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The task whose browser is shown.
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(int failures READ failures NOTIFY changed)
    // "2 falhou", or "tudo passou".
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString closeText READ closeText CONSTANT)

public:
    enum Role { NameRole = Qt::UserRole + 1, PassedRole, MessageRole, SymbolRole };
    Q_ENUM(Role)

    explicit FlowResultsModel(QObject *parent = nullptr); // follows FlowRunState::shared()

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString taskId() const;
    void setTaskId(const QString &id);
    bool shown() const { return m_shown; }
    int failures() const;
    QString summary() const { return summary(failures()); }

    static QString summary(int failures);
    static QString title() { return QStringLiteral("Fluxos"); }
    static QString closeText() { return QStringLiteral("Fechar"); }

    // Lets the task's results go: the panel leaves.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void taskIdChanged();
    void changed();

private:
    void refresh();

    QUuid m_task;
    QPointer<FlowRunState> m_runs;
    QList<FlowResult> m_rows;
    bool m_shown = false;
};
