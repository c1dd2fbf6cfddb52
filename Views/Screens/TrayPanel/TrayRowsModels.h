#pragma once

// The rows of the tray panel's modules, each a list model that keeps its
// rows (and so the panel's delegates) across store changes: the pending
// decisions, the tasks at work or ready, and the plan accounts' usage.
// The panel's model fills them; they only hold and hand out rows.

#include "Shared/StoreListModel.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

struct TrayDecisionRow
{
    QUuid id;
    QString taskID;
    bool hasTask = false;
    QString agent;     // the task's agent, else "Agente"
    QString title;     // empty for a Maestro or a missing task
    QString question;
    QString detail;    // empty without one
    QString deny;
    QString approve;
    bool keyed = false;
    QString denyKeys;
    QString approveKeys;
    bool operator==(const TrayDecisionRow &) const = default;
};

class TrayDecisionsModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the tray panel's model")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TaskIdRole,
        HasTaskRole,
        AgentRole,
        TitleRole,
        QuestionRole,
        DetailRole,
        DenyRole,
        ApproveRole,
        KeyedRole,
        DenyKeysRole,
        ApproveKeysRole,
    };

    using StoreListModel::StoreListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void sync(const QList<TrayDecisionRow> &rows);
    const QList<TrayDecisionRow> &rows() const { return m_rows; }

private:
    QList<TrayDecisionRow> m_rows;
};

struct TrayTaskRow
{
    QUuid id;
    QString title;
    QString stripe;    // Theme token
    QStringList meta;
    QString help;      // the activity line, else "Abrir no Varnel"
    bool hasTodos = false;
    qint64 todoDone = 0;
    qint64 todoTotal = 0;
    QString todoText;
    QString todoHelp;
    QString status;
    QString closedNote;   // "Projeto loja fechado" while the task's project is closed
    QString reopenName;   // the reopen button's full name
    bool operator==(const TrayTaskRow &) const = default;
};

class TrayTasksModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the tray panel's model")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        StripeRole,
        MetaRole,
        HelpRole,
        HasTodosRole,
        TodoDoneRole,
        TodoTotalRole,
        TodoTextRole,
        TodoHelpRole,
        StatusRole,
        ClosedNoteRole,
        ReopenNameRole,
    };

    using StoreListModel::StoreListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Fills a todo bar: the width of its filled part (see PanelRules).
    Q_INVOKABLE double todoFill(double done, double total, double width, double height) const;

    void sync(const QList<TrayTaskRow> &rows);
    const QList<TrayTaskRow> &rows() const { return m_rows; }

private:
    QList<TrayTaskRow> m_rows;
};

// One account: its header and up to two window lines (the five hours and
// the week, or one "uso" line), or none when nothing was read.
struct TrayUsageRow
{
    struct Line
    {
        QString title;
        double used = qQNaN();    // NaN: no fill
        double marker = qQNaN();  // NaN: no marker
        QString percent;
        bool high = false;
        QString reset;
        bool operator==(const Line &o) const;
    };
    QUuid id;
    QString kind;
    QString name;
    QString plan;
    QString help;
    QList<Line> lines;
    bool operator==(const TrayUsageRow &) const = default;
};

class TrayUsageModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the tray panel's model")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        KindRole,
        NameRole,
        PlanRole,
        HelpRole,
        LineCountRole,
        EmptyRole,       // the words for no reading, when there is no line
        // The first and the second line, flat: a row holds at most two.
        FirstTitleRole,
        FirstUsedRole,
        FirstMarkerRole,
        FirstPercentRole,
        FirstHighRole,
        FirstResetRole,
        SecondTitleRole,
        SecondUsedRole,
        SecondMarkerRole,
        SecondPercentRole,
        SecondHighRole,
        SecondResetRole,
    };

    using StoreListModel::StoreListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void sync(const QList<TrayUsageRow> &rows);
    const QList<TrayUsageRow> &rows() const { return m_rows; }

private:
    QList<TrayUsageRow> m_rows;
};
