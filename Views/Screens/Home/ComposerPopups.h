#pragma once

// What reacts in the home composer to what is typed: the at-sign pop-up
// (agents matching the handle being typed), the slash pop-up (saved prompts
// matching a shortcut word), their keys, what a pick writes into the
// request, and the mention row under the text (the agents the request
// names, and a menu for a mention that fits several accounts). The lists
// are recomputed from the request on every change; nothing here is stored
// apart from the rows the views show.

#include "KeyedRowsModel.h"

#include "Model/Mentions.h"
#include "Model/SavedPrompt.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class HomeModel;

// Roles: profileId, handle, name, kind, highlighted.
class MentionSuggestionsModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit MentionSuggestionsModel(QObject *parent)
        : KeyedRowsModel({"profileId", "handle", "name", "kind", "highlighted"}, parent)
    {
    }
};

// Roles: promptId, name, preview, highlighted.
class SlashSuggestionsModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit SlashSuggestionsModel(QObject *parent)
        : KeyedRowsModel({"promptId", "name", "preview", "highlighted"}, parent)
    {
    }
};

// The mention row's chips: first one per named agent, then one per
// ambiguous handle. Roles: profileId (empty for an ambiguous handle),
// handle (the ambiguous handle, else empty), kind, name (the agent's name,
// or "@claude: qual conta?"), ambiguous.
class MentionChipsModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit MentionChipsModel(QObject *parent)
        : KeyedRowsModel({"profileId", "handle", "kind", "name", "ambiguous"}, parent)
    {
    }
};

// The accounts an ambiguous handle may mean, for its menu. Roles: handle
// (the account's own handle), profileId, name, kind.
class MentionAccountsModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit MentionAccountsModel(QObject *parent)
        : KeyedRowsModel({"handle", "profileId", "name", "kind"}, parent)
    {
    }
};

class ComposerPopups : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // "mention", "slash", or empty when no pop-up shows.
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    // The highlighted row of the shown pop-up (clamped to its last row).
    Q_PROPERTY(int selected READ selected NOTIFY changed)
    Q_PROPERTY(MentionSuggestionsModel *mentions READ mentions CONSTANT)
    Q_PROPERTY(SlashSuggestionsModel *slashes READ slashes CONSTANT)
    // The mention row: shown while the request names an agent or holds an
    // ambiguous mention.
    Q_PROPERTY(bool rowShown READ rowShown NOTIFY changed)
    Q_PROPERTY(QString rowTitle READ rowTitle NOTIFY changed)
    Q_PROPERTY(MentionChipsModel *chips READ chips CONSTANT)

public:
    static constexpr qsizetype limit = 6;

    explicit ComposerPopups(HomeModel *home);

    QList<Mentions::Candidate> mentionList() const;
    QList<SavedPrompt> slashList() const;

    QString kind() const;
    int selected() const;
    MentionSuggestionsModel *mentions() const { return m_mentions; }
    SlashSuggestionsModel *slashes() const { return m_slashes; }
    bool rowShown() const;
    QString rowTitle() const;
    MentionChipsModel *chips() const { return m_chips; }

    // A key press while the text editor has the focus (Qt::Key and
    // Qt::KeyboardModifiers values): true when a pop-up took it.
    Q_INVOKABLE bool popupKey(int key, int modifiers);
    void pickMention(const Mentions::Candidate &candidate);
    void pickSlash(const SavedPrompt &prompt);
    // A click on a row of the shown lists.
    Q_INVOKABLE void pickMention(int row);
    Q_INVOKABLE void pickSlash(int row);

    // The mention row's actions.
    Q_INVOKABLE void removeAgent(const QString &profileID);
    Q_INVOKABLE void chooseAccount(const QString &handle, const QString &accountHandle);
    Q_INVOKABLE void dropHandle(const QString &handle);
    // The accounts of an ambiguous handle, as a list the handle's menu shows
    // (made for the caller, who owns it).
    Q_INVOKABLE MentionAccountsModel *accounts(const QString &handle);

    // The mention row's title for a mode and a resolution.
    static QString rowTitle(const QString &mode, const Mentions::Resolution &resolution);

Q_SIGNALS:
    void changed();

private:
    void refresh();
    QList<AgentProfile> profiles() const;

    QPointer<HomeModel> m_home;
    MentionSuggestionsModel *m_mentions;
    SlashSuggestionsModel *m_slashes;
    MentionChipsModel *m_chips;
};
