#pragma once

// The project settings sheet's private copy of a project's own texts (today
// the project memory), beside the saved-prompt rows. It loads from the
// stored project each time the sheet opens and reaches the store only
// through save(), which writes every section in one pass: the memory, the
// prompts and the state file, then the Maestro briefs that carry the memory.

#include "SavedPromptRowsModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class AppStore;

class ProjectSettingsDraft : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The project memory as the person edits it: every line agents added
    // with `varnel memory add`, and anything written by hand.
    Q_PROPERTY(QString memory READ memory WRITE setMemory NOTIFY memoryChanged)
    // The saved-prompt rows saved with the rest.
    Q_PROPERTY(SavedPromptRowsModel *prompts READ prompts WRITE setPrompts NOTIFY promptsChanged)

public:
    explicit ProjectSettingsDraft(QObject *parent = nullptr); // AppStore::shared()
    explicit ProjectSettingsDraft(AppStore *store, QObject *parent = nullptr);

    QString memory() const { return m_memory; }
    void setMemory(const QString &memory);
    SavedPromptRowsModel *prompts() const { return m_prompts; }
    void setPrompts(SavedPromptRowsModel *prompts);

    // Loads the project whose settings the store has open, as stored now.
    Q_INVOKABLE void reload();
    // Writes the sheet into the project it was loaded from; false, with
    // nothing written, when that project is gone.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void memoryChanged();
    void promptsChanged();

private:
    QPointer<AppStore> m_store;
    QPointer<SavedPromptRowsModel> m_prompts;
    QUuid m_projectID;
    QString m_memory;
};
