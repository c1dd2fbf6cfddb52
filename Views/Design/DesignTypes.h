#pragma once

// Registers the design system's C++ types and singletons for `import Design`
// and loads its fonts. Call once, after the application object exists and
// before the first QML engine loads anything.
void registerDesignTypes();
