#pragma once

// The routines sheet's rows: every routine of the store in run-time order,
// with its title, project and rule, when it runs next and last ran, and its
// three actions. Deleting asks first: the row's trash only marks it and
// words the question; only the answer "Apagar" removes the routine. Rows follow the store's
// scheduled list (one change, one dataChanged) and the clock through
// refresh(). Main thread only.

#include "Model/ScheduledRequest.h"
#include "Store/StoreParts.h"

#include "Shared/StoreListModel.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class AppStore;

class RoutinesModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    // "Apagar a rotina “Resumo do dia”?" while a delete is asked; else empty.
    Q_PROPERTY(QString question READ question NOTIFY questionChanged)

public:
    enum Role {
        IdRole = Qt::UserRole,
        TitleRole,
        DetailRole,
        StatusRole,
        SymbolRole,
        PausedRole,
        PromptRole,
        PauseSymbolRole,
        PauseHelpRole,
        ConfirmingRole,
    };
    Q_ENUM(Role)

    RoutinesModel(); // AppStore::shared()
    RoutinesModel(const StoreParts &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool empty() const { return m_rows.isEmpty(); }
    int count() const { return int(m_rows.size()); }

    // The time zone the texts are told in (tests set one).
    void setZone(const QTimeZone &zone);

    // "Rodar agora": false when nothing could start (the error says why).
    Q_INVOKABLE bool runNow(int row);
    Q_INVOKABLE void togglePaused(int row);
    // The trash marks the row; only confirmDelete() (of that row) or
    // confirmAsked() (wherever the row moved meanwhile) removes the routine.
    Q_INVOKABLE void askDelete(int row);
    Q_INVOKABLE void confirmDelete(int row);
    Q_INVOKABLE void confirmAsked();
    Q_INVOKABLE void cancelDelete();
    // The question's dialog closed: drops the mark once an answer given in
    // the same turn (the dialog closes before it tells of "Apagar") is taken.
    Q_INVOKABLE void questionClosed();
    QString question() const;
    // "Novo pedido": closes the sheet and shows the home screen.
    Q_INVOKABLE void newRequest();
    Q_INVOKABLE void close();
    // Tells the relative times again from the current moment.
    Q_INVOKABLE void refresh() { sync(); }

    // A row's texts, as shown.
    static QString detailLine(const ScheduledRequest &request, const QString &projectName);
    static QString symbolOf(const ScheduledRequest &request);

Q_SIGNALS:
    void changed();
    void questionChanged();

private:
    struct Row
    {
        ScheduledRequest request;
        QString projectName;
        QString status;
        bool confirming = false;
        bool operator==(const Row &) const = default;
    };
    void sync();
    std::optional<QUuid> idAt(int row) const;

    StoreParts m_store;
    QList<Row> m_rows;
    std::optional<QUuid> m_confirming;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
};
