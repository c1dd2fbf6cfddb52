#pragma once

// The composer box's own words over the home composer: the placeholder
// while dictating, the send button's name, the recipe and issue tokens,
// the plan-or-agent line of a mention suggestion, and the dictation prefix
// (what was typed before dictation started stays in front of what is
// heard).

#include "Model/AgentProfile.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Dictation;
class HomeModel;

class ComposerBoxModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("HomeModel.h")
    Q_MOC_INCLUDE("Dictation/Dictation.h")
    Q_PROPERTY(HomeModel *home READ home WRITE setHome NOTIFY homeChanged)
    // Whether dictation is listening; the box binds it to the dictation service.
    Q_PROPERTY(bool listening READ listening WRITE setListening NOTIFY listeningChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString sendHelp READ sendHelp NOTIFY changed)
    Q_PROPERTY(bool hasRecipe READ hasRecipe NOTIFY changed)
    Q_PROPERTY(QString recipeSymbol READ recipeSymbol NOTIFY changed)
    Q_PROPERTY(QString recipeText READ recipeText NOTIFY changed)
    Q_PROPERTY(QString recipeHelp READ recipeHelp NOTIFY changed)
    Q_PROPERTY(bool hasIssue READ hasIssue NOTIFY changed)
    Q_PROPERTY(QString issueText READ issueText NOTIFY changed)
    Q_PROPERTY(QString issueHelp READ issueHelp NOTIFY changed)
    Q_PROPERTY(QString micHelp READ micHelp NOTIFY listeningChanged)

public:
    explicit ComposerBoxModel(QObject *parent = nullptr);

    HomeModel *home() const { return m_home; }
    void setHome(HomeModel *home);
    bool listening() const { return m_listening; }
    void setListening(bool listening);

    QString placeholder() const;
    QString sendHelp() const;
    bool hasRecipe() const;
    QString recipeSymbol() const;
    QString recipeText() const;
    QString recipeHelp() const;
    bool hasIssue() const;
    QString issueText() const;
    QString issueHelp() const;
    QString micHelp() const;

    // The detail line of a suggested account: its plan, else its agent's
    // name when it names an account, else nothing.
    static QString detail(const AgentProfile &profile);
    Q_INVOKABLE QString detailOf(const QString &profileID) const;

    // The mic was pressed while not listening: what is typed so far,
    // trimmed, becomes the prefix kept in front of what is heard.
    Q_INVOKABLE void beginDictation();
    // A recognised text: the request becomes the prefix and that text.
    // After a send (or once the box is gone) a late result is dropped, so
    // a sent request never comes back into the box; after the mic stops it,
    // the recogniser's last word still completes the text.
    Q_INVOKABLE void heard(const QString &text);
    Q_INVOKABLE void endDictation();

    // The mic: stops a listening dictation, else starts one whose results
    // come to heard() for as long as this box lives.
    Q_INVOKABLE void pressMic(Dictation *dictation);
    // The box goes away (the home screen is left): no result reaches it any
    // more, and a listening dictation stops.
    Q_INVOKABLE void leave(Dictation *dictation);

    Q_INVOKABLE void removeRecipe();
    Q_INVOKABLE void removeIssue();

Q_SIGNALS:
    void homeChanged();
    void listeningChanged();
    void changed();

private:
    QPointer<HomeModel> m_home;
    QMetaObject::Connection m_connections[3];
    bool m_listening = false;
    bool m_taking = false; // results of the current dictation still count
};
