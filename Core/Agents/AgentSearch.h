#pragma once

#include "Model/AgentKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What one detection of the agent programs found, and where it looked: the
// search path of the user's login shell (what a task's terminal sees after
// the shell's start-up files ran) and the search path the application was
// started with (a desktop launcher's, which may hold folders the start-up
// files never add). A task's launch looks in the login shell's folders
// first and then in the application's, so a program found on both counts
// as found by the login shell.
struct AgentSearch
{
    enum class Source { loginShell, application };

    struct Found
    {
        AgentKind kind = AgentKind::claude;
        QString path;
        QString version;
        Source source = Source::loginShell;
        bool operator==(const Found &) const = default;
    };

    QList<Found> found;
    // The login shell asked, and its search path; none when it did not answer.
    QString shell;
    std::optional<QString> loginPath;
    // The application's own search path.
    QString appPath;

    bool operator==(const AgentSearch &) const = default;
};

// The words that say what a detection found and where it looked.
namespace AgentSearchText {

// "no PATH do shell de login" or "no PATH do app".
QString where(AgentSearch::Source source);
// One line per program found: "claude: /caminho/claude (no PATH do app)".
QStringList found(const AgentSearch &search);
// Where it looked: one line per search path.
QStringList lookedAt(const AgentSearch &search);

// The notice of a detection that found no program: its title, what to do,
// and where it looked.
QString missingTitle();
QString missingText();
QString missingDetails(const std::optional<AgentSearch> &search);

} // namespace AgentSearchText
