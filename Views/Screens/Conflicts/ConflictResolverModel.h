#pragma once

// The conflict resolver: a merge of a task that stopped on conflicts in the
// project checkout, finished by hand. It reads the conflicted files (on the
// store's git queue, so it sees the checkout after any git work queued
// before), holds one choice per conflict or per whole file, and finishes
// the merge with those choices or undoes it. The embedding sheet sets
// taskId, repo, files, target and archive, calls load(), and reacts to
// `done`. Main thread only.

#include "ConflictFile.h"
#include "ConflictListModels.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class AppStore;

class ConflictResolverModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY inputChanged)
    Q_PROPERTY(QString repo READ repo WRITE setRepo NOTIFY inputChanged)
    Q_PROPERTY(QStringList files READ files WRITE setFiles NOTIFY inputChanged)
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY inputChanged)
    Q_PROPERTY(bool archive READ archive WRITE setArchive NOTIFY inputChanged)
    Q_PROPERTY(ConflictFilesModel *fileList READ fileList CONSTANT)
    Q_PROPERTY(ConflictCardsModel *cards READ cards CONSTANT)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(int resolvedCount READ resolvedCount NOTIFY changed)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
    Q_PROPERTY(QString headerText READ headerText NOTIFY inputChanged)
    Q_PROPERTY(QString oursTitle READ oursTitle NOTIFY inputChanged)
    Q_PROPERTY(int current READ current NOTIFY changed)
    Q_PROPERTY(bool currentWhole READ currentWhole NOTIFY changed)
    Q_PROPERTY(QString wholeChoice READ wholeChoice NOTIFY changed)
    Q_PROPERTY(bool canFinish READ canFinish NOTIFY changed)

public:
    explicit ConflictResolverModel(QObject *parent = nullptr); // AppStore::shared()
    explicit ConflictResolverModel(AppStore *store, QObject *parent = nullptr);

    QString taskId() const;
    void setTaskId(const QString &id);
    QString repo() const { return m_repo; }
    void setRepo(const QString &repo);
    QStringList files() const { return m_paths; }
    void setFiles(const QStringList &files);
    QString target() const { return m_target; }
    void setTarget(const QString &target);
    bool archive() const { return m_archive; }
    void setArchive(bool archive);

    ConflictFilesModel *fileList() { return &m_fileList; }
    ConflictCardsModel *cards() { return &m_cards; }
    bool loaded() const { return m_loaded; }
    bool working() const { return m_working; }
    QString errorText() const { return m_error; }
    int resolvedCount() const;
    int totalCount() const;
    QString counterText() const;
    QString headerText() const;
    QString oursTitle() const;
    int current() const { return m_current; }
    bool currentWhole() const;
    QString wholeChoice() const;
    // Every conflict and whole file chosen, the files read, nothing running.
    bool canFinish() const;

    const QList<ConflictFile> &state() const { return m_files; }

    // Reads the conflicted files afresh.
    Q_INVOKABLE void load();
    // One conflict of a file: "ours", "theirs" or "both".
    Q_INVOKABLE void pick(int file, int conflict, const QString &choice);
    // One conflict of the file shown.
    Q_INVOKABLE void pickShown(int conflict, const QString &choice);
    // The file shown, taken whole: "ours" or "theirs".
    Q_INVOKABLE void chooseWhole(const QString &choice);
    Q_INVOKABLE void select(int file);
    // "Concluir merge".
    Q_INVOKABLE void finish();
    // "Desfazer o merge".
    Q_INVOKABLE void undo();

    // The resolved texts and whole-file choices finishing would hand over.
    QMap<QString, QString> resolvedTexts() const;
    QMap<QString, Conflicts::Choice> wholeChoices() const;

Q_SIGNALS:
    void inputChanged();
    void changed();
    // True after the merge was finished, false after it was undone.
    void done(bool finished);

private:
    QCoro::Task<void> loadFiles();
    QCoro::Task<void> finishMerge();
    void setCurrent(int row);

    QPointer<AppStore> m_store;
    std::optional<QUuid> m_taskID;
    QString m_repo;
    QStringList m_paths;
    QString m_target;
    bool m_archive = false;

    QList<ConflictFile> m_files;
    int m_current = -1;
    bool m_loaded = false;
    bool m_working = false;
    QString m_error;
    int m_loads = 0;

    ConflictFilesModel m_fileList;
    ConflictCardsModel m_cards;
};
