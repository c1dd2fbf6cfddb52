#pragma once

// The project settings sheet's private copy of every setting of one project,
// beside the saved-prompt rows. It loads from the stored project each time
// the sheet opens and reaches the store only through save(), which puts the
// whole edited project back in one step (or nothing, when the project is
// gone), replaces the global prompt library, and reports once the state
// file holding it is on disk.

#include "Model/Project.h"
#include "SavedPromptRowsModel.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppStore;


// The choices of the second-opinion picker: "Ninguém" first, then the
// profiles that can review, by the store's order.
class ReviewerChoicesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings draft")
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setChoices(QList<std::pair<QString, QString>> choices);
    Q_INVOKABLE int rowOf(const QString &id) const;
    Q_INVOKABLE QString idAt(int row) const;

private:
    QList<std::pair<QString, QString>> m_choices; // id (empty: nobody), name
};

class ProjectSettingsDraft : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The project memory as the person edits it: every line agents added
    // with `varnel memory add`, and anything written by hand.
    Q_PROPERTY(QString memory READ memory WRITE setMemory NOTIFY memoryChanged)
    // The saved-prompt rows saved with the rest.
    Q_PROPERTY(SavedPromptRowsModel *prompts READ prompts WRITE setPrompts NOTIFY promptsChanged)
    Q_PROPERTY(QString projectId READ projectId NOTIFY changed)
    Q_PROPERTY(QString path READ path NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(bool runTests READ runTests WRITE setRunTests NOTIFY changed)
    Q_PROPERTY(QString testCommand READ testCommand WRITE setTestCommand NOTIFY changed)
    Q_PROPERTY(QString previewCommand READ previewCommand WRITE setPreviewCommand NOTIFY changed)
    Q_PROPERTY(bool shareDeps READ shareDeps WRITE setShareDeps NOTIFY changed)
    Q_PROPERTY(QString deny READ deny WRITE setDeny NOTIFY changed)
    Q_PROPERTY(QString allow READ allow WRITE setAllow NOTIFY changed)
    Q_PROPERTY(QString reviewer READ reviewer WRITE setReviewer NOTIFY changed)
    Q_PROPERTY(QString budgetMinutes READ budgetMinutes WRITE setBudgetMinutes NOTIFY changed)
    Q_PROPERTY(QString budgetTokens READ budgetTokens WRITE setBudgetTokens NOTIFY changed)
    Q_PROPERTY(QString envLines READ envLines WRITE setEnvLines NOTIFY changed)
    Q_PROPERTY(QString envFile READ envFile WRITE setEnvFile NOTIFY changed)
    Q_PROPERTY(QString copyFiles READ copyFiles WRITE setCopyFiles NOTIFY changed)
    Q_PROPERTY(bool runFlows READ runFlows WRITE setRunFlows NOTIFY changed)
    Q_PROPERTY(QString testPlaceholder READ testPlaceholder NOTIFY detectedChanged)
    Q_PROPERTY(QString previewPlaceholder READ previewPlaceholder NOTIFY detectedChanged)
    Q_PROPERTY(QString flowsLine READ flowsLine NOTIFY flowsChanged)
    Q_PROPERTY(QString promptsHelp READ promptsHelp CONSTANT)
    Q_PROPERTY(ReviewerChoicesModel *reviewers READ reviewers CONSTANT)
    // True from "Salvar" until the state file holding the save is on disk.
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY savingChanged)

public:
    explicit ProjectSettingsDraft(QObject *parent = nullptr); // AppStore::shared()
    explicit ProjectSettingsDraft(AppStore *store, QObject *parent = nullptr);

    QString memory() const { return m_memory; }
    void setMemory(const QString &memory);
    SavedPromptRowsModel *prompts() const { return m_prompts; }
    void setPrompts(SavedPromptRowsModel *prompts);

    QString projectId() const;
    QString path() const { return m_path; }
    QString name() const { return m_name; }
    void setName(const QString &v) { setText(m_name, v); }
    bool runTests() const { return m_runTests; }
    void setRunTests(bool v) { setFlag(m_runTests, v); }
    QString testCommand() const { return m_testCommand; }
    void setTestCommand(const QString &v) { setText(m_testCommand, v); }
    QString previewCommand() const { return m_previewCommand; }
    void setPreviewCommand(const QString &v) { setText(m_previewCommand, v); }
    bool shareDeps() const { return m_shareDeps; }
    void setShareDeps(bool v) { setFlag(m_shareDeps, v); }
    QString deny() const { return m_deny; }
    void setDeny(const QString &v) { setText(m_deny, v); }
    QString allow() const { return m_allow; }
    void setAllow(const QString &v) { setText(m_allow, v); }
    QString reviewer() const { return m_reviewer; }
    void setReviewer(const QString &v) { setText(m_reviewer, v); }
    QString budgetMinutes() const { return m_budgetMinutes; }
    void setBudgetMinutes(const QString &v) { setText(m_budgetMinutes, v); }
    QString budgetTokens() const { return m_budgetTokens; }
    void setBudgetTokens(const QString &v) { setText(m_budgetTokens, v); }
    QString envLines() const { return m_envLines; }
    void setEnvLines(const QString &v) { setText(m_envLines, v); }
    QString envFile() const { return m_envFile; }
    void setEnvFile(const QString &v) { setText(m_envFile, v); }
    QString copyFiles() const { return m_copyFiles; }
    void setCopyFiles(const QString &v) { setText(m_copyFiles, v); }
    bool runFlows() const { return m_runFlows; }
    void setRunFlows(bool v) { setFlag(m_runFlows, v); }

    QString testPlaceholder() const;
    QString previewPlaceholder() const;
    QString flowsLine() const;
    static QString promptsHelp();
    ReviewerChoicesModel *reviewers() const { return m_reviewers; }
    bool saving() const { return m_saving; }
    QString saveError() const { return m_saveError; }

    // The rules of the fields, one place for the sheet and its tests.
    static QStringList lines(const QString &text);
    static std::optional<qint64> minutes(const QString &text);
    // Thousands of tokens typed, as tokens; a figure too big to hold in
    // tokens counts as no limit, like any other unusable entry.
    static std::optional<qint64> tokens(const QString &text);
    static std::optional<QString> trimmedOrAbsent(const QString &text);
    static QString flowsLine(int count);
    // The draft written over a stored project: only the fields the sheet
    // edits change; id, path, demo and closed stay.
    Project appliedTo(Project project) const;
    // The draft over the project as stored now: the fields the person
    // changed, and those nobody else changed since the sheet opened.
    Project merged(Project stored) const;

    // Loads the project whose settings the store has open, as stored now.
    Q_INVOKABLE void reload();
    // Writes the sheet into the project it was loaded from; false, with
    // nothing written, when that project is gone. `saved` follows once the
    // state file holding it is on disk, or could not be written.
    Q_INVOKABLE bool save();
    Q_INVOKABLE void restoreDefaultRules();

Q_SIGNALS:
    void memoryChanged();
    void promptsChanged();
    void changed();
    void detectedChanged();
    void flowsChanged();
    void savingChanged();
    void saved(bool onDisk);

private:
    void setText(QString &field, const QString &value);
    void setFlag(bool &field, bool value);
    void detect(QString folder);
    void readFlows();

    QPointer<AppStore> m_store;
    QPointer<SavedPromptRowsModel> m_prompts;
    ReviewerChoicesModel *m_reviewers;
    QUuid m_projectID;
    // The project as it was when the sheet opened, and what saving the
    // untouched sheet would have made of it: a field the person left alone
    // keeps whatever was written to it meanwhile (a memory an agent added).
    std::optional<Project> m_loaded, m_untouched;
    QString m_memory, m_path, m_name, m_testCommand, m_previewCommand, m_deny, m_allow, m_reviewer,
        m_budgetMinutes, m_budgetTokens, m_envLines, m_envFile, m_copyFiles;
    bool m_runTests = false, m_shareDeps = true, m_runFlows = false;
    std::optional<QString> m_detectedTests, m_detectedPreview;
    int m_flows = 0;
    quint64 m_loads = 0;
    bool m_saving = false;
    QString m_saveError;
};
