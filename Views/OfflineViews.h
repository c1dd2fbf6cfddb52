#pragma once

// The views never reach the network. Titles, messages and names shown in
// them come from agents and other outside sources, and a QML Text that
// reads "<img src='https://...'>" as markup would fetch that address; so
// every engine that shows views gets a network access that refuses every
// request. Local files and resources do not go through it and load as
// usual.

class QQmlEngine;

namespace OfflineViews {

// Call before the engine loads anything.
void install(QQmlEngine &engine);

} // namespace OfflineViews
