#pragma once

// Adding a folder as a project, preparing it first when it is not a git
// repository with a commit yet: git init when needed, a basic .gitignore and
// a first commit of the folder's files as they are. Folders too broad to
// become a project (system folders, the home folder and its standard
// folders) are refused.

#include <QString>
#include <QStringList>

#include <QCoroTask>

class AppStore;

namespace ProjectSetup {

enum class Kind { ready, noCommits, notRepo };

struct State
{
    Kind kind = Kind::notRepo;
    QString top; // the repository's top folder (ready, noCommits)

    bool operator==(const State &) const = default;
};

extern const QString defaultIgnore;
extern const QString firstCommitMessage;
extern const QStringList skippedNames;
inline constexpr int countLimit = 20000;

// The folders that are too broad, as paths (the system folders, the home
// folder and its standard folders, localised names included).
QStringList broadFolders();
bool isTooBroad(const QString &path);

// Blocking (runs git): call on the git queue.
State inspect(const QString &path);
int fileCount(const QString &path, int limit);
QString prepare(const QString &path);

// The confirmation texts.
QString confirmTitle(const QString &folder, bool alreadyRepo);
QString confirmText(bool alreadyRepo, int files);
QString confirmButton(bool alreadyRepo);

// Adds the folder as a project (asks before preparing it). Never throws;
// problems go to the store's error alert.
QCoro::Task<void> addProject(AppStore *store, QString path);

// Asks for a folder with the desktop's folder chooser and, when one was
// chosen, adds it as above. Closing the chooser changes nothing.
QCoro::Task<void> addProjectViaPanel(AppStore *store);

// The chooser's texts.
extern const QString chooserButton;
extern const QString chooserMessage;

} // namespace ProjectSetup
