#pragma once

// What a program that makes web pages does before it makes its
// QGuiApplication: the app, the browser tests and the benches all call this
// one function first.
namespace WebEngineSetup {

// Chromium cannot sandbox its page processes in a program run as root (CI
// machines and containers): only then the sandbox is turned off; a person's
// normal run keeps it. Under a Wayland session the app runs through XWayland
// when the person chose no platform, because hidden pages live in windows
// placed far off screen, which Wayland does not allow. Then the web engine
// is initialised, which must happen before the application object exists.
void prepare();

} // namespace WebEngineSetup
