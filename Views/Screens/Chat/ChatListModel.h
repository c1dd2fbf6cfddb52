#pragma once

// The rows of one task's agent chat for the list view, following the chat
// feed and the store by task id. A change to the chat is applied as the
// rows that changed, were added or went away: a running turn that grows
// repaints its own rows alone, and the view keeps its place. Also what the
// view shows instead of the rows (the spinner or the empty state), and
// what a click in the chat does.

#include "ChatRows.h"
#include "Shared/FollowedTask.h"

#include <QAbstractListModel>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class ChatListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    // "conversation", "empty" (the log was looked for and gave no turn) or
    // "loading" (not looked for yet).
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The colour of links in the agent's text ("#rrggbb").
    Q_PROPERTY(QString linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)
    Q_PROPERTY(QString lineColor READ lineColor WRITE setLineColor NOTIFY lineColorChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        KeyRole,
        TurnRole,
        GapRole,
        TextRole,
        LongPromptRole,
        ExpandedRole,
        BlockKindRole,
        HtmlRole,
        LevelRole,
        MarkerRole,
        DepthRole,
        LiveRole,
        OpenRole,
        SingleRole,
        OverviewRole,
        ToolSymbolRole,
        ToolVerbRole,
        ToolTargetRole,
        ToolAddedRole,
        ToolDeletedRole,
        ToolFailedRole,
        ToolOutcomeRole,
        LastRole,
        StepIndexRole,
        StepTitleRole,
        DurationRole,
        ChipsRole,
        MoreFilesRole,
        FilesTextRole,
        AddedRole,
        DeletedRole,
        StepLinkRole,
    };

    explicit ChatListModel(QObject *parent = nullptr);

    QString taskId() const;
    void setTaskId(const QString &id);
    QString mode() const { return m_summary ? QStringLiteral("summary") : QStringLiteral("normal"); }
    void setMode(const QString &mode);
    QString state() const;
    QString emptyDetail() const;
    int count() const { return int(m_rows.size()); }
    QString linkColor() const { return m_linkColor; }
    void setLinkColor(const QString &color);
    QString lineColor() const { return m_lineColor; }
    void setLineColor(const QString &color);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ChatRow> &rows() const { return m_rows; }

    // The symbol of a tool's kind.
    static QString symbol(ChatTool::Kind kind);

    // Opens or closes the tool group of the row with that key.
    Q_INVOKABLE void toggleOpen(const QString &key);
    // Shows the whole prompt of a turn, or its beginning again.
    Q_INVOKABLE void toggleExpanded(int turn);
    // Shows the changes of a step.
    Q_INVOKABLE void openStep(qint64 index);
    // A file chip: the changes tab with that file, at the turn's step when
    // it has one (a negative index: none).
    Q_INVOKABLE void openFile(const QString &path, qint64 stepIndex);
    // Opens a link of the agent's text outside the app: web addresses only.
    Q_INVOKABLE bool openLink(const QString &address);

    // The rows again from the feed and the store (called on their changes).
    void refresh();

Q_SIGNALS:
    void taskIdChanged();
    void modeChanged();
    void stateChanged();
    void countChanged();
    void linkColorChanged();
    void lineColorChanged();

private:
    void apply(QList<QList<ChatRow>> runs);
    // Rows [from, from + count) become `next`.
    void applySpan(qsizetype from, qsizetype count, const QList<ChatRow> &next);
    // What a row gives for a role.
    QVariant value(const ChatRow &row, int role) const;

    FollowedTask *m_followed = new FollowedTask(this);
    bool m_summary = false;
    QList<ChatRow> m_rows;
    // The runs m_rows was last built from, one after another.
    QList<QList<ChatRow>> m_runs;
    // Each turn's rows as last built, so a growing turn is built alone.
    ChatRowsCache m_built;
    QString m_state = QStringLiteral("loading");
    QSet<QString> m_open;
    QSet<int> m_expanded;
    QString m_linkColor;
    QString m_lineColor;
};
