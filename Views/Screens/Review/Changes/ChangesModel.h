#pragma once

// The changes screen of one task: which step it shows, in which scope, the
// files that step changed, the file whose diff the card shows, the layout
// setting, the top bar's words and the change navigation. It loads the file
// list itself (on the store's git queue) and hands the selected file to its
// diff card, which loads the document. QML only lays these out.
//
//     ChangesModel { id: changes; taskId: root.taskId }

#include "ChangedFilesModel.h"
#include "ChangeNavigation.h"
#include "DiffCardModel.h"
#include "Store/StoreParts.h"

#include "Model/TaskItem.h"
#include "Model/FileDiff.h"
#include "Shared/FollowedTask.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>



class ChangesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool hasStep READ hasStep NOTIFY stepChanged)
    Q_PROPERTY(QString turnId READ turnId NOTIFY stepChanged)
    Q_PROPERTY(bool demo READ demo NOTIFY stepChanged)
    Q_PROPERTY(bool cumulative READ cumulative WRITE setCumulative NOTIFY cumulativeChanged)
    Q_PROPERTY(bool sideBySide READ sideBySide WRITE setSideBySide NOTIFY sideBySideChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY filesChanged)
    Q_PROPERTY(ChangedFilesModel *files READ files CONSTANT)
    Q_PROPERTY(DiffCardModel *card READ card CONSTANT)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY filesChanged)
    Q_PROPERTY(int totalAdded READ totalAdded NOTIFY filesChanged)
    Q_PROPERTY(int totalDeleted READ totalDeleted NOTIFY filesChanged)
    Q_PROPERTY(QString emptyCountsText READ emptyCountsText NOTIFY filesChanged)
    Q_PROPERTY(QString fileCountText READ fileCountText NOTIFY filesChanged)
    Q_PROPERTY(QString listHeader READ listHeader NOTIFY filesChanged)
    Q_PROPERTY(QString selectedPath READ selectedPath WRITE select NOTIFY selectionChanged)
    Q_PROPERTY(double shownAt READ shownAt NOTIFY shownAtChanged)
    Q_PROPERTY(int commentCount READ commentCount NOTIFY commentCountChanged)
    // Navigation.
    Q_PROPERTY(int current READ current NOTIFY navigationChanged)
    Q_PROPERTY(int jumpTick READ jumpTick NOTIFY navigationChanged)
    Q_PROPERTY(bool navigatorShown READ navigatorShown NOTIFY navigationChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY navigationChanged)
    Q_PROPERTY(int beeps READ beeps NOTIFY beeped)
    Q_PROPERTY(QStringList previousKeys READ previousKeys CONSTANT)
    Q_PROPERTY(QStringList nextKeys READ nextKeys CONSTANT)
    Q_PROPERTY(QString previousHelp READ previousHelp CONSTANT)
    Q_PROPERTY(QString nextHelp READ nextHelp CONSTANT)
    // The file menu.
    Q_PROPERTY(QString restoreStepTitle READ restoreStepTitle NOTIFY stepChanged)
    Q_PROPERTY(QString restoreTaskTitle READ restoreTaskTitle NOTIFY stepChanged)
    // The hint of a task without steps, and the note in place of a diff.
    Q_PROPERTY(QString noStepTitle READ noStepTitle CONSTANT)
    Q_PROPERTY(QString noStepMessage READ noStepMessage CONSTANT)
    Q_PROPERTY(QString noteHeading READ noteHeading NOTIFY noteChanged)
    Q_PROPERTY(QString noteAsked READ noteAsked NOTIFY noteChanged)
    Q_PROPERTY(QString noteSaidLabel READ noteSaidLabel NOTIFY noteChanged)
    Q_PROPERTY(QString noteSaid READ noteSaid NOTIFY noteChanged)
    Q_PROPERTY(QString noteQuiet READ noteQuiet NOTIFY noteChanged)

public:
    // The stored layout choice, shared by every task and kept across launches.
    static constexpr const char *sideBySideKey = "varnel.mudancas.ladoALado";

    explicit ChangesModel(QObject *parent = nullptr);
    ~ChangesModel() override;

    QString taskId() const;
    void setTaskId(const QString &id);
    bool hasStep() const { return m_turn.has_value(); }
    QString turnId() const;
    bool demo() const { return m_task && m_task->isDemo(); }
    const std::optional<TaskItem> &task() const { return m_task; }
    const std::optional<Turn> &turn() const { return m_turn; }
    bool cumulative() const { return m_cumulative; }
    void setCumulative(bool on);
    bool sideBySide() const { return m_sideBySide; }
    void setSideBySide(bool on);
    bool loading() const { return m_loading; }
    ChangedFilesModel *files() const { return m_fileList; }
    DiffCardModel *card() const { return m_card; }
    const QList<FileDiff> &fileList() const { return m_files; }
    int fileCount() const { return int(m_files.size()); }
    int totalAdded() const;
    int totalDeleted() const;
    QString emptyCountsText() const;
    QString fileCountText() const;
    QString listHeader() const;
    QString selectedPath() const { return m_selectedPath.value_or(QString()); }
    double shownAt() const { return double(m_shownAt.toMSecsSinceEpoch()); }
    int commentCount() const;

    int current() const { return m_nav.current; }
    int jumpTick() const { return m_nav.jumpTick; }
    std::optional<int> pendingJump() const { return m_nav.pendingJump; }
    bool navigatorShown() const;
    QString positionText() const;
    int beeps() const { return m_beeps; }
    QStringList previousKeys() const;
    QStringList nextKeys() const;
    QString previousHelp() const;
    QString nextHelp() const;

    QString restoreStepTitle() const;
    QString restoreTaskTitle() const;
    QString noStepTitle() const;
    QString noStepMessage() const;
    QString noteHeading() const;
    QString noteAsked() const;
    QString noteSaidLabel() const;
    QString noteSaid() const;
    QString noteQuiet() const;

    // The keys of the two loads: the list's changes with the task, the shown
    // step and the scope; the document's also with the selection and the
    // number of listed files.
    QString listKey() const;
    QString documentKey() const;

    // Shows a listed file (a click on its row); a path not listed is ignored.
    Q_INVOKABLE void select(const QString &path);
    // The previous (-1) or next (+1) change, across files at either end.
    Q_INVOKABLE void move(int delta);
    // Makes a block of the shown document current and scrolls to it.
    Q_INVOKABLE void jump(int block);
    // The diff body scrolled: the visible range, as fractions of its height.
    Q_INVOKABLE void scrolled(double lower, double upper);
    // The file menu.
    Q_INVOKABLE void restoreBeforeStep(const QString &path);
    Q_INVOKABLE void restoreBeforeTask(const QString &path);
    Q_INVOKABLE void copyPath(const QString &path);

Q_SIGNALS:
    void taskIdChanged();
    void stepChanged();
    void cumulativeChanged();
    void sideBySideChanged();
    void filesChanged();
    void selectionChanged();
    void shownAtChanged();
    void commentCountChanged();
    void navigationChanged();
    void noteChanged();
    void beeped();

private:
    friend class ChangesModelLoads;
    StoreParts store() const;
    void refresh();
    void startListLoad();
    void applyFiles(const QString &key, const QList<FileDiff> &files);
    void chooseShownFile();
    void setSelected(const std::optional<QString> &path);
    void startDocumentLoad();
    void documentArrived(bool newKey);
    void focusRequested();
    // Shows a file the task did not change whole, at the line asked for
    // with it.
    void showWhole(const QString &path);
    // Takes the line asked for with the focused file, and clears both.
    void takeFocus();
    void beep();
    void stamp();

    FollowedTask *m_followed = new FollowedTask(this);
    std::optional<TaskItem> m_task;
    std::optional<Turn> m_turn;
    bool m_cumulative = false;
    bool m_sideBySide = false;
    bool m_loading = false;
    QList<FileDiff> m_files;
    std::optional<QString> m_selectedPath;
    QDateTime m_shownAt;
    QString m_listKey;      // the key of the list load that runs or ran last
    QString m_documentKey;  // the key of the document load that runs or ran last
    std::optional<QString> m_focusTried; // a request that already switched the scope
    // The selected file, when it is one the shown changes do not touch.
    std::optional<QString> m_wholePath;
    // The line to bring into view with the next document request.
    std::optional<int> m_revealLine;
    ChangeNavigation m_nav;
    int m_beeps = 0;
    ChangedFilesModel *m_fileList = nullptr;
    DiffCardModel *m_card = nullptr;
};
