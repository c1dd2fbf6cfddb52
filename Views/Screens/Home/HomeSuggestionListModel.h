#pragma once

// The requests offered under the home composer: the project's recent
// requests, then its saved prompts, three at most, with what each row shows
// (icon, one-line title, trailing age or shortcut, tooltip). Follows the
// store's tasks and projects and the global saved prompts; a row that stays
// keeps its delegate. The ages are brought up to date twice a minute.

#include "Home/HomeSuggestions.h"
#include "Shared/StoreListModel.h"
#include "Store/StoreParts.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include "Shared/BatchedRun.h"

class AppStore;

class HomeSuggestionListModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The composer's project (upper-case id text); empty for none.
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY projectIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole, // "recent" or "saved"
        TextRole,                // what a click puts into the composer
        TitleRole,
        SymbolRole,
        TrailingRole,            // the age of a recent request, or a saved prompt's shortcut
        HelpRole                 // the tooltip, also the accessible name
    };
    Q_ENUM(Role)

    static constexpr int limit = 3;

    struct Row
    {
        QUuid key; // from the suggestion's identity
        HomeSuggestion suggestion;
        QString trailing;
        bool operator==(const Row &) const = default;
    };

    HomeSuggestionListModel(); // follows AppStore::shared()
    explicit HomeSuggestionListModel(const StoreParts &store, QObject *parent = nullptr);

    QString projectId() const { return m_projectId; }
    void setProjectId(const QString &id);
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The text a click on the row puts into the composer.
    Q_INVOKABLE QString textAt(int row) const;

    // What the row's icon, trailing text and tooltip are for a suggestion at
    // a moment.
    static QString symbolFor(const HomeSuggestion &suggestion);
    static QString trailingFor(const HomeSuggestion &suggestion, const QDateTime &now);
    static QString helpFor(const HomeSuggestion &suggestion);

Q_SIGNALS:
    void projectIdChanged();
    void countChanged();

private:
    void sync();
    // A task's fields changed: the rows are recomputed only when what it
    // offers did (most changes are a status, a step, an activity line).
    void taskChanged(const QUuid &taskID);

    // What one task offers, and to which project.
    struct Offer
    {
        QUuid projectID;
        QList<HomeSuggestions::Recent> entries;
        bool operator==(const Offer &) const = default;
    };
    static Offer offerOf(const TaskItem &task);

    StoreParts m_store;
    // Recomputed once for a batch of the tasks' changes.
    BatchedRun m_batched{[this] { sync(); }};
    // Every task's offer as of the last recomputation, for telling whether a
    // task's change reaches the rows; cleared by a change to the whole list.
    QHash<QUuid, Offer> m_offers;
    bool m_offersKnown = false;
    QString m_projectId;
    QList<Row> m_rows;
    QTimer m_ages;
};
