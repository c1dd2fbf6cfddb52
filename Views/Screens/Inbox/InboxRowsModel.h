#pragma once

// The inbox popover's rows over the shared inbox rows, newest first, with
// what each row shows: the kind's symbol and colour, the live title of its
// task, its time, whether it can be clicked (its task still exists and is
// not archived), and the sentence a screen reader says.

#include "Store/StoreParts.h"

#include <QDateTime>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class AppStore;

class InboxRowsModel : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The word of a row's reopen button.
    Q_PROPERTY(QString reopenWord READ reopenWord CONSTANT)

public:
    enum Role {
        SymbolRole = Qt::UserRole + 100,
        ColorRole,        // Theme token
        ShownTitleRole,   // the task's live title, else the event's
        ActiveRole,       // its task exists and is not archived
        ArchivedRole,     // names a task that is gone or archived
        DetailRole,       // agent · text
        WhenRole,
        DateHelpRole,
        AccessibleRole,
        ClosedNoteRole,   // "Projeto loja fechado" while its task's project is closed
        ReopenNameRole,   // the reopen button's full name, with the note
    };
    Q_ENUM(Role)

    InboxRowsModel(); // follows AppStore::shared()
    explicit InboxRowsModel(const StoreParts &store, QObject *parent = nullptr);
    // Over given inbox rows (an InboxListModel) instead of the shared ones.
    InboxRowsModel(const StoreParts &store, QAbstractItemModel *rows, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

    // A click on a row: opens its task when the row is active; true when it
    // did (the popover then closes).
    Q_INVOKABLE bool activate(int row);
    // The row's "Reabrir": reopens its task's closed project and opens the
    // task; true when it did (the popover then closes).
    Q_INVOKABLE bool reopen(int row);
    static QString reopenWord();

    static QString symbolFor(const QString &kind);
    static QString colorFor(const QString &kind);
    static QString kindWord(const QString &kind);

Q_SIGNALS:
    void countChanged();

private:
    void refresh();
    QDateTime now() const;

    StoreParts m_store;
    QTimer m_minute;
};
