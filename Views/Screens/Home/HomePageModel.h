#pragma once

// The home page's own rules around the composer: the header's words for each
// compose mode, whether the add-project card stands in for the composer (no
// open project) and what it offers, when the intro plays (the first project
// has just been opened), and the checkout facts looked up in the background
// for the composer's project: its branch, and whether issues can be offered
// (origin on GitHub and the gh tool installed).

#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppStore;

class HomePageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasOpenProjects READ hasOpenProjects NOTIFY projectsChanged)
    Q_PROPERTY(bool hasClosedProjects READ hasClosedProjects NOTIFY projectsChanged)
    Q_PROPERTY(bool canAddProject READ canAddProject NOTIFY projectsChanged)
    // The composer's project (upper-case id text, empty for none): the key
    // of the background lookups.
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY projectIdChanged)
    // Its checked-out branch; empty when unknown (none yet, detached, no git).
    Q_PROPERTY(QString branch READ branch NOTIFY branchChanged)
    Q_PROPERTY(bool hasGitHub READ hasGitHub NOTIFY hasGitHubChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString cardTitle READ cardTitle CONSTANT)
    Q_PROPERTY(QString cardText READ cardText CONSTANT)
    Q_PROPERTY(QString chooseFolderLabel READ chooseFolderLabel CONSTANT)
    Q_PROPERTY(QString reopenLabel READ reopenLabel CONSTANT)

public:
    HomePageModel(); // follows AppStore::shared()
    explicit HomePageModel(const StoreParts &store, QObject *parent = nullptr);

    bool hasOpenProjects() const { return m_hasOpen; }
    bool hasClosedProjects() const { return m_hasClosed; }
    bool canAddProject() const { return m_canAdd; }
    QString projectId() const { return m_projectId; }
    void setProjectId(const QString &id);
    QString branch() const { return m_branch; }
    bool hasGitHub() const { return m_hasGitHub; }

    static QString title() { return QStringLiteral("O que vamos fazer?"); }
    static QString cardTitle() { return QStringLiteral("Primeiro, escolha um projeto"); }
    static QString cardText();
    static QString chooseFolderLabel() { return QStringLiteral("Escolher pasta…"); }
    static QString reopenLabel() { return QStringLiteral("Reabrir um fechado"); }

    // What a compose mode does, in the header under the title.
    Q_INVOKABLE static QString explanation(const QString &mode);

    // The card's button: the app's own "add project" command (the folder
    // chooser); its menu: reopens a closed project.
    Q_INVOKABLE void addProject();
    Q_INVOKABLE void reopenProject(const QString &projectId);

Q_SIGNALS:
    void projectsChanged();
    void projectIdChanged();
    void branchChanged();
    void hasGitHubChanged();
    // The open projects went from none to some while the page is up: the
    // first project was just chosen or reopened, and the intro plays.
    void introRequested();

private:
    void recompute();
    void lookUp();
    void setBranch(const QString &branch);
    void setHasGitHub(bool yes);

    StoreParts m_store;
    bool m_hasOpen = false;
    bool m_hasClosed = false;
    bool m_canAdd = false;
    QString m_projectId;
    QString m_branch;
    bool m_hasGitHub = false;
    // Only the newest lookup's results count.
    quint64 m_lookup = 0;
};
