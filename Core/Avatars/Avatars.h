#pragma once

#include "Model/AgentKind.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct AgentProfile;

// Where agents' pictures live and how a new one is made. Avatars never writes
// into the avatar folder itself: the store's avatar operations do, and then
// tell the views to look again.
namespace Avatars {

struct GalleryEntry
{
    QString file;
    QString title;
};

// The built-in pictures a profile can take, in menu order.
const QList<GalleryEntry> &gallery();

// <data folder>/avatars; the store creates it before writing there.
QString folder();
// A profile's own picture: <avatar folder>/<ID IN UPPER CASE>.png.
QString profileFile(const QUuid &profile);

// The default picture's name for an agent: "maestro" for a Maestro of any
// kind, else the kind's own; none for a plain terminal.
std::optional<QString> defaultName(AgentKind kind, bool maestro);
// The default picture's file (the app's resources, else the source tree's
// Assets/Avatars beside a build); empty when there is none.
QString defaultFile(AgentKind kind, bool maestro);
QString galleryFile(const QString &file);

// What to show for an agent, best first: the profile's own file (when it
// exists, whatever it holds: an unreadable one shows no picture rather than
// the default), else the default. Reads the disk: off the window's thread.
QString pictureFile(const std::optional<QUuid> &profile, AgentKind kind, bool maestro);

// The file decoded no larger than `side` on its longer edge (never enlarged),
// turned upright as its orientation says; a null image when it is not a
// picture or its decode ran past its limits. Any file but the app's own
// built-in pictures is decoded by the picture decoder's child, and the call
// waits for it: off the window's thread, on a pool of the caller's own.
QImage decode(const QString &path, int side);

// The English request handed to Codex for a profile's picture: the shape
// from the id's first byte, the colour from the kind, and the strengths.
QString prompt(const AgentProfile &profile);

// The checks a generated picture must pass.
inline constexpr qint64 maxPictureBytes = 20 * 1024 * 1024;
inline constexpr int maxPictureSide = 4096;
inline constexpr int minPictureSide = 16;

// Runs the request through the Codex command line in a private throw-away
// folder and returns the PNG it left there. Blocks until the child's whole
// process group has ended (`timeout` seconds at most, then it is ended);
// never on the window's thread. Throws GitError with a Portuguese sentence.
QByteArray generate(const QString &prompt, const QString &codexCommand, double timeout = 300);

// The shell the request runs in: $SHELL, else the account's login shell,
// else /bin/sh; only an absolute path to a program counts.
QString loginShell();
// The command line the shell runs: the Codex command split into words, each
// quoted, then the fixed options and the quoted request.
QString commandLine(const QString &codexCommand, const QString &prompt);

// Why a generated file is refused; empty when it is accepted.
QString refusal(const QString &path);

} // namespace Avatars
