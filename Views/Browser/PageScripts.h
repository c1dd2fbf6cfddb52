#pragma once

// The scripts the engine runs in a page, and the checks on what comes back.
// Pure text work, kept apart from the page so it is tested without one.
//
// A call runs in two steps because the engine's own script call neither
// awaits a promise nor reports a thrown error: the first script starts the
// async function and keeps its settled outcome in a slot of the page's
// window; later scripts read the slot until it is filled. Values reach the
// page as JSON data (JSON text is valid JavaScript); only the function body
// (code to run, by design) and the checked argument names are script text.

#include "Browser/BrowserPage.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace PageScripts {

// The world the picker and the recorder run in, apart from the page's.
inline constexpr quint32 bridgeWorld = 1; // QWebEngineScript::ApplicationWorld
inline constexpr quint32 pageWorld = 0;   // QWebEngineScript::MainWorld

// The first script's answer when it started the function.
inline constexpr char started[] = "started";

// An argument name the function can have: a plain identifier, no reserved word.
bool validName(const QString &name);

// The script that starts `body` with `arguments` and keeps its outcome in
// window[slot][token]; none when an argument name is not valid.
std::optional<QString> start(const QString &body, const QJsonObject &arguments, const QString &slot,
                             const QString &token);
// The script that reads the outcome: "wait" while the function runs, "gone"
// when the document holding the slot was replaced, else the outcome's JSON.
QString read(const QString &slot, const QString &token);
// The script that forgets a call that ran out of time.
QString forget(const QString &slot, const QString &token);
// The script that tells why `body` does not parse: the engine's message, or
// an empty text when it parses (or the page forbids compiling code).
QString syntaxCheck(const QString &body, const QJsonObject &arguments);

// What read() answered, as a result; none for "wait".
std::optional<PageScriptResult> outcome(const QString &answer);

// Errors the engine itself words for a call.
QString timedOutText();  // "tempo esgotado"
QString goneText();      // the document changed before the function ended
QString closedText();    // no page
QString badNameText(const QString &name);
QString noParseText();   // the body does not parse and the page says no more
QString noScriptText();  // the page runs no script now

// The picker's and recorder's messages as they arrive from the page:
// a message of a known kind whose texts stay within twice the page's own
// cuts comes back with only its known fields; anything else is none.
std::optional<QJsonObject> checkedBridgeMessage(const QJsonObject &message);

// The source injected into every main-frame document, in the bridge world:
// first a console line holding `marker`, which tells the app that a new
// document began before any line of the page's own scripts arrives (the
// page's console is another object, so the page can neither see nor fake
// it), then the web channel's client and the picker and recorder.
QString bridgeSource(const QString &marker);
// The page's console as the agents read it, for the page's own world: the
// log, info, warn, error and debug calls with their level and their
// arguments worded as text (a string as it is, an error as its stack,
// anything else as its JSON text, else its plain text), cut to 4000
// characters, and the uncaught errors and unhandled rejections; each sent
// to the engine's console as `marker`, a space, the level, a space and the
// text.
QString consoleSource(const QString &marker);
// For every document and frame of a task's pages, in the page's own world
// before its scripts: takes away the interfaces that reach the network
// past the request filter (peer connections and their parts, which send
// UDP and look up names the page chooses, and WebTransport).
QString peerlessSource();

} // namespace PageScripts
