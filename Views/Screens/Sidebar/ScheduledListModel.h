#pragma once

// The scheduled and repeating requests as the sidebar lists them, in the
// store's order: the symbol of the kind, the title made from the prompt,
// the summary line (label and next run), the whole prompt, and what a
// screen reader says of the row (the title, then the summary line).

#include "Shared/StoreListModel.h"
#include "Store/StoreParts.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppStore;
struct ScheduledRequest;

class ScheduledListModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { IdRole = Qt::UserRole, SymbolRole, TitleRole, LineRole, PromptRole, RepeatsRole, SpokenRole };
    Q_ENUM(Role)

    struct Row
    {
        QUuid id;
        QString symbol;
        QString title;
        QString line;
        QString prompt;
        bool repeats = false; // a routine: cancelling it asks first
        bool operator==(const Row &) const = default;
    };

    ScheduledListModel(); // follows AppStore::shared()
    explicit ScheduledListModel(const StoreParts &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static Row rowFor(const ScheduledRequest &request, const QDateTime &now);
    // "Resumo do dia, Todo dia · pausada".
    static QString spoken(const Row &row);

    // Brings the "next run" texts up to date ("hoje" turns into "amanhã").
    Q_INVOKABLE void refresh() { sync(); }

private:
    void sync();

    StoreParts m_store;
    QList<Row> m_rows;
};
