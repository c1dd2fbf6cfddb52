#pragma once

// The flows menu of a task's browser toolbar: its entries in order (one
// "Rodar <nome>" per stored flow, "Rodar todos", the "Apagar" submenu, or the
// two lines of a project without flows; then the "Rodar a cada passo"
// switch), the flows the submenu lists, whether a menu run of the task is
// going, and what the entries do. The flows are read from the project's
// file again whenever the store says a flows file changed. A flow is
// deleted only after the person confirmed it (nothing brings it back).

#include "Shared/FollowedTask.h"

#include "Browser/BrowserRecords.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppStore;
class FlowRunState;

// The stored flows of a project, in file order: name and id.
class FlowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from FlowsMenuModel.flows")

public:
    enum Role { NameRole = Qt::UserRole + 1, FlowIdRole };
    Q_ENUM(Role)

    explicit FlowListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<BrowserFlow> &rows() const { return m_rows; }
    void setRows(const QList<BrowserFlow> &rows);

private:
    QList<BrowserFlow> m_rows;
};

class FlowsMenuModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The task whose browser is shown.
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(FlowListModel *flows READ flows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    // The project replays its flows after every agent step that changed files.
    Q_PROPERTY(bool runFlows READ runFlows NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT)
    Q_PROPERTY(QString deleteAction READ deleteAction CONSTANT)
    Q_PROPERTY(QString deleteMessage READ deleteMessage CONSTANT)

public:
    // What an entry is: "run" (one flow), "runAll", "delete" (the submenu),
    // "note" (an inert line), "separator" or "toggle".
    enum Role { KindRole = Qt::UserRole + 1, TitleRole, FlowIdRole };
    Q_ENUM(Role)

    struct Entry
    {
        QString kind;
        QString title;
        QString flowId;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    explicit FlowsMenuModel(QObject *parent = nullptr); // follows AppStore::shared(), FlowRunState::shared()

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString taskId() const { return m_followed->idText(); }
    void setTaskId(const QString &id);
    FlowListModel *flows() const { return m_flows; }
    int count() const { return int(m_flows->rows().size()); }
    bool running() const;
    bool runFlows() const;
    QString help() const;
    const QList<Entry> &entries() const { return m_entries; }

    // The menu's entries for a project's flows, in order.
    static QList<Entry> entriesFor(const QList<BrowserFlow> &flows);
    // "Fluxos gravados (3)", or "Rodando os fluxos…" while a run goes.
    static QString help(int count, bool running);
    static QString accessibleName() { return QStringLiteral("Fluxos gravados"); }
    static QString deleteTitle() { return QStringLiteral("Apagar"); }
    static QString deleteAction() { return QStringLiteral("Apagar"); }
    static QString deleteMessage()
    {
        return QStringLiteral("O fluxo sai do projeto: deixa de rodar pelo menu e depois dos passos do agente, em "
                              "todas as tarefas. Não dá pra desfazer.");
    }
    // The question before deleting a flow of that name.
    Q_INVOKABLE static QString deleteQuestion(const QString &name);

    // Replays one flow (by its id text) or every flow on the task's page.
    Q_INVOKABLE void run(const QString &flowId);
    Q_INVOKABLE void runAll();
    // Deletes the flow with the id text (the person confirmed it).
    Q_INVOKABLE void remove(const QString &flowId);
    // Turns the project's replay after every agent step on or off and saves.
    Q_INVOKABLE void setRunFlows(bool on);

Q_SIGNALS:
    void taskIdChanged();
    void changed();

private:
    // Reads the project's flows file again.
    void refresh();
    // The task changed: its project's flows are read again only when the
    // project is another.
    void taskChanged();
    std::optional<QUuid> projectID() const;

    std::optional<QUuid> m_project;
    FollowedTask *m_followed = new FollowedTask(this);
    FlowListModel *m_flows = new FlowListModel(this);
    QList<Entry> m_entries;
    QPointer<FlowRunState> m_runs;
};
