#pragma once

// The rows of the saved-prompts editor: the open project's own prompts and
// the global library, one row each, edited in place and written back only
// by save(). Every edit names its row by id, so a field still being edited
// while its row goes away can neither write into another row nor fail.

#include "Model/SavedPromptDraft.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class AppStore;
class SavedPromptLibrary;

class SavedPromptRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The project whose prompts are edited; setting it (re)loads the rows.
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY projectIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // When set, the rows follow the project whose settings the store has
    // open (its `editingProjectID`), reloaded at each opening.
    Q_PROPERTY(bool followsEditing READ followsEditing WRITE setFollowsEditing NOTIFY followsEditingChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)

public:
    enum Role { DraftIdRole = Qt::UserRole, NameRole, TextRole, GlobalRole };
    Q_ENUM(Role)

    explicit SavedPromptRowsModel(QObject *parent = nullptr); // AppStore::shared(), the shared library
    SavedPromptRowsModel(AppStore *store, SavedPromptLibrary *library, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString projectId() const;
    void setProjectId(const QString &id);
    int count() const { return int(m_rows.size()); }
    bool followsEditing() const { return m_follows; }
    void setFollowsEditing(bool follows);
    bool editing() const;
    // Ends the store's editing of the project's settings.
    Q_INVOKABLE void finishEditing();
    const QList<SavedPromptDraft> &rows() const { return m_rows; }
    SavedPromptLibrary *library() const;

    // Fills the rows from the project and the library as they are now.
    Q_INVOKABLE void reload();
    // A blank project row at the end.
    Q_INVOKABLE void add();
    Q_INVOKABLE void remove(const QString &draftId);
    Q_INVOKABLE void setName(const QString &draftId, const QString &name);
    Q_INVOKABLE void setText(const QString &draftId, const QString &text);
    Q_INVOKABLE void setGlobal(const QString &draftId, bool global);
    // Stores the rows: the project's list (absent when empty) and the
    // global library, then saves the store. False when the project is gone.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void projectIdChanged();
    void countChanged();
    void followsEditingChanged();
    void editingChanged();

private:
    void edit(const QString &draftId, int role, const std::function<void(SavedPromptDraft &)> &change);
    qsizetype rowOf(const QUuid &id) const;
    void followStore();

    QPointer<AppStore> m_store;
    QPointer<SavedPromptLibrary> m_library;
    QUuid m_projectId;
    bool m_follows = false;
    QList<SavedPromptDraft> m_rows;
};
