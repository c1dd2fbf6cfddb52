#pragma once

// What the application recognises on an agent's terminal screen: the
// agent's last message, a folder-trust question and its menu, and the keys
// that move the menu's highlight to the option that accepts. The screen is
// the visible rows as text lines joined by newlines; texts are compared in
// lower case.

#include "Terminal/TerminalManager.h"

#include <QList>
#include <QString>

#include <optional>

namespace ScreenReading {

// The last "• " bullet message that is not a tool line, with its
// continuation lines; at most 280 characters.
std::optional<QString> lastAgentMessage(const QString &screen);

// A trust phrase in the last 24 lines and a menu of at least two options.
bool isTrustPrompt(const QString &screen);

// The line (from 0 at the top) holding the menu's highlight marker, the
// lowest one when several do.
std::optional<int> trustCursor(const QString &screen);

// Arrow presses towards the nearest accepting option, then Enter.
QList<TerminalManager::Key> trustKeys(const QString &screen);

} // namespace ScreenReading
