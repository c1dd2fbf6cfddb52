#pragma once

// What the update sheet and the sidebar's update notice show, worked out
// from the updater: the installed and the offered release, the notes, the
// outcome of the last check, what the updater is doing now, and the one
// button that takes the next step.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringListModel>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <optional>

class Updater;

class UpdateSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(QString installed READ installed NOTIFY changed)
    Q_PROPERTY(QString offered READ offered NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *notes READ notesModel CONSTANT)
    Q_PROPERTY(bool showsNotes READ showsNotes NOTIFY changed)
    Q_PROPERTY(QString upToDate READ upToDate NOTIFY changed)
    Q_PROPERTY(QString checkNotice READ checkNotice NOTIFY changed)
    // "", "line", "progress" or "failed": which status block shows.
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString failureHeading READ failureHeading NOTIFY changed)
    Q_PROPERTY(bool sourceMode READ sourceMode NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString sourceFolder READ sourceFolder NOTIFY changed)
    Q_PROPERTY(QString sourceInstalled READ sourceInstalled NOTIFY changed)
    Q_PROPERTY(QString sourceNow READ sourceNow NOTIFY changed)
    Q_PROPERTY(QString sourceSubject READ sourceSubject NOTIFY changed)
    Q_PROPERTY(QString sourceUpToDate READ sourceUpToDate NOTIFY changed)
    // Why the folder the person chose cannot be built from; empty when none.
    Q_PROPERTY(QString folderNotice READ folderNotice NOTIFY changed)
    Q_PROPERTY(bool canChooseFolder READ canChooseFolder NOTIFY changed)
    // In source-build mode: the way back to the signed online releases.
    Q_PROPERTY(bool canForgetFolder READ canForgetFolder NOTIFY changed)
    Q_PROPERTY(QString lastLine READ lastLine NOTIFY changed)
    Q_PROPERTY(bool showsLog READ showsLog NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY changed)
    Q_PROPERTY(QString sessionsWarning READ sessionsWarning NOTIFY changed)
    Q_PROPERTY(bool noticeShown READ noticeShown NOTIFY changed)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY changed)

public:
    explicit UpdateSheetModel(QObject *parent = nullptr); // the app's updater
    UpdateSheetModel(Updater *updater, QObject *parent);

    bool open() const;
    QString installed() const;
    QString offered() const;
    QStringListModel *notes() { return &m_notes; }
    QAbstractItemModel *notesModel() { return &m_notes; }
    bool showsNotes() const;
    QString upToDate() const;
    QString checkNotice() const;
    QString status() const;
    QString statusText() const;
    double progress() const;
    QString failureHeading() const;
    bool sourceMode() const;
    QString subtitle() const;
    QString sourceFolder() const;
    QString sourceInstalled() const;
    QString sourceNow() const;
    QString sourceSubject() const;
    QString sourceUpToDate() const;
    QString lastLine() const;
    bool showsLog() const;
    // "Compilando" and how long since the build started, for this moment.
    Q_INVOKABLE QString elapsed(double nowMs) const;
    // "Ver o log completo": the last build's log in the person's viewer.
    Q_INVOKABLE void openLog();
    QString failure() const;
    QString primaryLabel() const;
    bool primaryEnabled() const;
    QString sessionsWarning() const;
    bool noticeShown() const;
    QString noticeTitle() const;

    QString folderNotice() const { return m_folderNotice; }
    bool canChooseFolder() const;
    // "Escolher a pasta do código…": the desktop's folder chooser; a folder
    // that passes becomes the one the app rebuilds from.
    Q_INVOKABLE void chooseFolder();
    // Takes a folder as if the person had chosen it.
    void takeFolder(const QString &folder);
    bool canForgetFolder() const;
    // "Usar as versões publicadas": forgets the chosen folder, and the app
    // checks the release server again.
    Q_INVOKABLE void forgetFolder();

    using Chooser = std::function<QCoro::Task<std::optional<QString>>()>;
    // Tests answer for the person; empty for the desktop's chooser.
    static void setChooserForTests(Chooser chooser);

    // "Baixando… 43%" for 0.437: the share truncated to a whole percent.
    static QString downloadingText(double progress);

    // The primary button: check again, or download and install.
    Q_INVOKABLE void primary();
    // "Fechar", Escape, or the window closing the sheet.
    Q_INVOKABLE void close();
    // The sidebar's notice: opens the sheet.
    Q_INVOKABLE void openSheet();

Q_SIGNALS:
    void changed();

private:
    void refreshNotes();

    QCoro::Task<> askForFolder();

    QPointer<Updater> m_updater;
    QString m_folderNotice;
    // The notice's title of the last release announced: the card still
    // reads it while it fades out after the release is withdrawn.
    QString m_lastNoticeTitle;
    void keepNoticeTitle();
    bool m_choosing = false;
    QStringListModel m_notes;
};
