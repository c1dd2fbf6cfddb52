#pragma once

// The chip row under the composer: where the next request goes (the
// project, the branch new tasks start from) and who receives it in the
// current mode, with the choices of each chip's menu. It reads the home
// composer and the store and changes only the composer's choices or calls
// one store operation.

#include "ChoiceListModel.h"

#include "Model/AgentKind.h"
#include "Model/AgentProfile.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

struct StoreParts;
class HomeModel;

class ChipRowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("HomeModel.h")
    Q_PROPERTY(HomeModel *home READ home WRITE setHome NOTIFY homeChanged)

    Q_PROPERTY(QString projectText READ projectText NOTIFY changed)
    Q_PROPERTY(bool hasClosedProjects READ hasClosedProjects NOTIFY changed)
    Q_PROPERTY(bool showsBranch READ showsBranch NOTIFY changed)
    Q_PROPERTY(QString branchHelp READ branchHelp NOTIFY changed)

    Q_PROPERTY(QString maestroText READ maestroText NOTIFY changed)
    Q_PROPERTY(QString maestroKind READ maestroKind NOTIFY changed)
    Q_PROPERTY(QString crewText READ crewText NOTIFY changed)
    Q_PROPERTY(QString crewHelp READ crewHelp NOTIFY changed)
    Q_PROPERTY(QStringList crewKinds READ crewKinds NOTIFY changed)

    Q_PROPERTY(QString singleText READ singleText NOTIFY changed)
    Q_PROPERTY(QString singleKind READ singleKind NOTIFY changed)
    Q_PROPERTY(bool showsPlanToggle READ showsPlanToggle NOTIFY changed)
    Q_PROPERTY(QString planHelp READ planHelp NOTIFY changed)

    Q_PROPERTY(QString raceText READ raceText NOTIFY changed)
    Q_PROPERTY(QStringList raceKinds READ raceKinds NOTIFY changed)

    Q_PROPERTY(QString teamText READ teamText NOTIFY changed)
    Q_PROPERTY(QStringList teamKinds READ teamKinds NOTIFY changed)
    Q_PROPERTY(bool showsStages READ showsStages NOTIFY changed)

    Q_PROPERTY(ChoiceListModel *openProjects READ openProjects CONSTANT)
    Q_PROPERTY(ChoiceListModel *closedProjects READ closedProjects CONSTANT)
    Q_PROPERTY(ChoiceListModel *enabledProfiles READ enabledProfiles CONSTANT)
    Q_PROPERTY(ChoiceListModel *callableProfiles READ callableProfiles CONSTANT)
    Q_PROPERTY(ChoiceListModel *teamRecipes READ teamRecipes CONSTANT)
    Q_PROPERTY(ChoiceListModel *stages READ stages CONSTANT)

public:
    explicit ChipRowModel(QObject *parent = nullptr);

    HomeModel *home() const { return m_home; }
    void setHome(HomeModel *home);

    QString projectText() const;
    bool hasClosedProjects() const { return m_closed->count() > 0; }
    bool showsBranch() const;
    QString branchHelp() const;
    QString maestroText() const;
    QString maestroKind() const;
    QString crewText() const;
    QString crewHelp() const;
    QStringList crewKinds() const;
    QString singleText() const;
    QString singleKind() const;
    bool showsPlanToggle() const;
    QString planHelp() const;
    QString raceText() const;
    QStringList raceKinds() const;
    QString teamText() const;
    QStringList teamKinds() const;
    bool showsStages() const;

    ChoiceListModel *openProjects() const { return m_open; }
    ChoiceListModel *closedProjects() const { return m_closed; }
    ChoiceListModel *enabledProfiles() const { return m_enabled; }
    ChoiceListModel *callableProfiles() const { return m_callable; }
    ChoiceListModel *teamRecipes() const { return m_recipes; }
    // One row per stage of the chosen team: title "1. planeja: Claude".
    ChoiceListModel *stages() const { return m_stages; }

    Q_INVOKABLE void selectProject(const QString &projectID);
    Q_INVOKABLE void addProject();
    Q_INVOKABLE void reopenProject(const QString &projectID);
    Q_INVOKABLE void showAgents();
    Q_INVOKABLE void chooseAgent(const QString &profileID);
    Q_INVOKABLE void togglePlanFirst();
    // Checks or unchecks an agent of the race; a fourth is ignored.
    Q_INVOKABLE void toggleRacer(const QString &profileID);
    // Chooses a team recipe and the store's default agents for it.
    Q_INVOKABLE void chooseTeam(const QString &recipeID);
    Q_INVOKABLE void chooseStageAgent(int stage, const QString &profileID);
    Q_INVOKABLE void singleMode();

Q_SIGNALS:
    void homeChanged();
    void changed();

private:
    StoreParts store() const;
    QList<AgentProfile> profiles() const;
    QList<AgentProfile> enabled() const;
    QList<AgentProfile> callable() const;
    std::optional<AgentProfile> profileById(const QUuid &id) const;
    QList<AgentProfile> chosen(const QList<QUuid> &ids) const;
    void refresh();

    QPointer<HomeModel> m_home;
    QList<QMetaObject::Connection> m_connections;
    ChoiceListModel *m_open;
    ChoiceListModel *m_closed;
    ChoiceListModel *m_enabled;
    ChoiceListModel *m_callable;
    ChoiceListModel *m_recipes;
    ChoiceListModel *m_stages;
};
