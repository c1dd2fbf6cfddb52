#pragma once

// The update rules shared by the updater and its screens, as plain
// functions: where the release server is, which build is running, whether a
// release may be installed over it, whether this install can replace itself,
// and the SHA-256 text of bytes. Callable from any thread.

#include "Updates/BuildInfo.h"
#include "Updates/Lancamento.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// Where the running app sits, as far as replacing it goes.
struct InstallFacts
{
    // The install tree: the folder above the executable's `bin`, when it
    // carries a build-info.json.
    std::optional<QString> root;
    // That file's values, when it decodes.
    std::optional<BuildInfo> marker;
    // The first thing in the tree that is not the app's (another program,
    // a prefix's share/ or lib/); none when the tree is the app's alone.
    std::optional<QString> foreign;
    // The id the running build expects the marker to carry.
    QString expectedId;
    // The current user may create and rename entries in the tree's parent.
    bool parentWritable = false;
    // Run from an AppImage, a Flatpak or a Snap: the image or the store
    // replaces it.
    bool imageOrStore = false;
};

namespace Atualizacao {

// The release server: VARNEL_BAIXAR when set to an absolute http(s)
// address, else the built-in one; none when VARNEL_BAIXAR holds something
// else (the check then fails rather than asking another server).
std::optional<QUrl> base();
// The same rule on explicit values.
std::optional<QUrl> baseFrom(const QByteArray &override, const QUrl &builtIn);
QUrl builtInBase();
// `name` appended to the base as one more path component.
QUrl fileAt(const QUrl &base, const QString &name);

qint64 buildAtual();
QString versaoAtual();
// A build number as text: an optional sign and digits only; 0 otherwise.
qint64 parseBuild(const QString &text);
// "Varnel/<version> (<build>)".
QString userAgent();

// Only a strictly greater build number is newer; version texts are never
// compared. (Linux releases are published per platform, so there is no
// minimum system version to test.)
bool valeInstalar(const Lancamento &release, qint64 buildAtual);

// What is known of the running app's place, read from the file system.
InstallFacts inspect(const QString &executableFolder, const QString &expectedId);
// The running app's.
InstallFacts inspectRunning();
// Why the app cannot replace itself, as a sentence for the person; none
// when it can.
std::optional<QString> problemaDeLocal(const InstallFacts &facts);

// The SHA-256 of the bytes as 64 lower-case hexadecimal digits.
QString sha256Hex(const QByteArray &bytes);
QString sha256Hex(const char *data, qsizetype size);

} // namespace Atualizacao
