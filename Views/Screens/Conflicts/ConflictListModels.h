#pragma once

// The resolver's two lists over the files it holds: the conflicted files
// (with whether each is done and which one is shown), and the conflict
// cards of the file shown. Both read the resolver's state; the resolver
// tells them which rows changed.

#include "ConflictFile.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class ConflictFilesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the resolver")

public:
    enum Role { PathRole = Qt::UserRole, NameRole, DoneRole, CurrentRole };
    Q_ENUM(Role)

    ConflictFilesModel(const QList<ConflictFile> *files, const int *current, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset();
    void rowChanged(int row);

private:
    const QList<ConflictFile> *m_files;
    const int *m_current;
};

class ConflictCardsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the resolver")

public:
    enum Role { TitleRole = Qt::UserRole, OursRole, TheirsRole, OursChosenRole, TheirsChosenRole, ChoiceRole };
    Q_ENUM(Role)

    ConflictCardsModel(const QList<ConflictFile> *files, const int *current, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows the current file's conflicts afresh.
    void reset();
    void rowChanged(int row);

private:
    const ConflictFile *file() const;
    void cache();

    const QList<ConflictFile> *m_files;
    const int *m_current;
    QList<Conflicts::Piece> m_conflicts;
};

// "ours", "theirs", "both" and back.
QString choiceName(const std::optional<Conflicts::Choice> &choice);
std::optional<Conflicts::Choice> choiceFromName(const QString &name);
