#pragma once

// What links from outside leave for the window besides the store's own
// fields: the project and agent a link that asked to send chose for the
// draft it put in the home composer, and the browser the browser link
// shows. One per store, made on first use. Main thread only.
//
// The composer takes the draft's text from `AppStore::homeDraft` and, when
// `homeDraftProject` is set, that project with `homeDraftAgent`: a profile
// id, or none for the project's Maestro. A plain draft link clears both.
// Both are set before the text, so a composer that takes the draft as soon
// as `homeDraftChanged` arrives finds them.

#include <QObject>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class AppStore;

class LinkIntake : public QObject
{
    Q_OBJECT

public:
    static LinkIntake &of(AppStore &store);

    std::optional<QUuid> homeDraftProject() const { return m_project; }
    std::optional<QUuid> homeDraftAgent() const { return m_agent; }
    void setHomeDraftChoice(const std::optional<QUuid> &project, const std::optional<QUuid> &agent);

    // Shows the general browser and, given an address, opens it in a new
    // selected general tab. Not set while the app has no browser.
    std::function<void(const std::optional<QUrl> &)> showBrowser;

Q_SIGNALS:
    void homeDraftChoiceChanged();

private:
    explicit LinkIntake(QObject *parent);

    std::optional<QUuid> m_project;
    std::optional<QUuid> m_agent;
};
