#pragma once

// Whether a key press is a shortcut as the palette writes it: the modifier
// names Ctrl, Shift, Alt and Meta joined by "+" and one key ("Ctrl+Shift+K",
// "Ctrl+Shift+↩", "↩"). "↩" is Return (the keypad's Enter too), "⌫" is
// Backspace; any other key is the character's key, whatever its case. The
// modifiers must be exactly the shortcut's: Caps Lock and the keypad flag
// do not count.

#include <QString>
#include <Qt>

namespace PaletteKey {

bool matches(const QString &shortcut, int key, Qt::KeyboardModifiers modifiers);

} // namespace PaletteKey
