#pragma once

// Shortcut names, merging, matching and expansion of saved prompts. The
// merged list is the project's prompts, then the global ones, then the
// built-in ones; the first prompt of a name wins.

#include "Model/SavedPrompt.h"

#include <QList>
#include <QString>

#include <optional>

namespace SavedPrompts {

// The seven built-in prompts, with fixed ids.
const QList<SavedPrompt> &builtIn();

// The shortcut form of a name or typed word: "  /Revisão Rápida! " -> "revisao-rapida".
QString normalize(const QString &name);

// Project prompts, global prompts and built-ins merged; every name in
// shortcut form and present once; prompts with an empty name or text skipped.
QList<SavedPrompt> all(const std::optional<QList<SavedPrompt>> &project,
                       const QList<SavedPrompt> &global);

// Prompts whose name begins with, or contains, the query, then those whose
// text contains it; at most `limit`.
QList<SavedPrompt> matches(const QString &query, const QList<SavedPrompt> &prompts, qsizetype limit);

// The prompt's trimmed text, followed by two line feeds and whatever was
// typed after the shortcut word.
QString expand(const QString &text, const SavedPrompt &prompt);

// `expand` when the text starts with the shortcut of one of the prompts,
// else the text unchanged.
QString expandIfShortcut(const QString &text, const QList<SavedPrompt> &prompts);

} // namespace SavedPrompts
