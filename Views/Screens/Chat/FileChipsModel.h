#pragma once

// The file chips under a finished turn, as rows for a Repeater. The chat
// row hands over its files as they are (an opaque value, not a script
// list); the same files again change nothing, other files change the chips
// already made in place, so a row the chat list hands out again for
// another turn keeps its chips rather than making them anew.

#include "Chat/AgentChat.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class FileChipsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // A QList<ChatFile> (the chat list's "chips" role); anything else
    // (undefined: the row holds no footer now) keeps the chips there are.
    Q_PROPERTY(QVariant files READ files WRITE setFiles NOTIFY filesChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        PathRole,
        AddedRole,
        DeletedRole,
    };

    explicit FileChipsModel(QObject *parent = nullptr);

    QVariant files() const;
    void setFiles(const QVariant &files);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void filesChanged();

private:
    QList<ChatFile> m_files;
};
