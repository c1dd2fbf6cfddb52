#pragma once

// The parts of the home screen's summary line ("1 precisa de você · 2
// trabalhando"), from the store's running, waiting, today's steps and review
// counts, each with the state its colour stands for. Rows are kept by
// position: a count that changes is one dataChanged, never a reset.

#include "Home/HomeSummary.h"
#include "Store/StoreParts.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include "Shared/BatchedRun.h"

class AppStore;

class HomeSummaryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The whole line as a screen reader reads it.
    Q_PROPERTY(QString spoken READ spoken NOTIFY spokenChanged)

public:
    // text; status: "running", "waiting", "review" or "" (neutral);
    // separated: a " · " goes before it (every part but the first).
    enum Role { TextRole = Qt::UserRole, StateRole, SeparatedRole };
    Q_ENUM(Role)

    HomeSummaryModel(); // follows AppStore::shared()
    explicit HomeSummaryModel(const StoreParts &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString spoken() const;

Q_SIGNALS:
    void spokenChanged();

private:
    void sync();

    StoreParts m_store;
    // Recomputed once for a batch of the tasks' changes.
    BatchedRun m_batched{[this] { sync(); }};
    QList<HomeSummary::Part> m_parts;
};
