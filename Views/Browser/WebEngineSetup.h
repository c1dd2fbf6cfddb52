#pragma once

#include <QStringList>

// What a program that makes web pages does before it makes its
// QGuiApplication: the app, the browser tests and the benches all call this
// one function first.
namespace WebEngineSetup {

// Chromium cannot sandbox its page processes in a program run as root (CI
// machines and containers): only then the sandbox is turned off; a person's
// normal run keeps it. Under a Wayland session the app runs through XWayland
// when the person chose no platform, because hidden pages live in windows
// placed far off screen, which Wayland does not allow.
//
// The engine's own switches keep every page from reaching the network past
// the request filter, in every frame and window, the empty first document
// of a new frame included: peer connections send no UDP and look up no
// names (the resolver answers no lookup without a port, which only they
// make), and WebTransport, which speaks UDP, is off. They are added to what
// QTWEBENGINE_CHROMIUM_FLAGS already holds, which Qt reads in place of
// the program's --webEngineArgs; `resolverRules` follow the app's own rule
// in the resolver's list (the tests map the name of their outside site). Then the web engine is initialised, which must happen
// before the application object exists.
void prepare(const QStringList &resolverRules = {});

} // namespace WebEngineSetup
