#pragma once

// What a query finds in the store: the palette's commands, tasks, saved
// prompts and plan notes, each as a PaletteItem with its score and main
// action, and the word rule that scores a text against a query. Pure
// functions over the store, main thread only; ranking them into sections is
// PaletteRanking's job.

#include "Palette/PaletteItem.h"
#include "Palette/PaletteText.h"

#include <QList>
#include <QString>

#include <optional>

class AppStore;

namespace PaletteSearch {

// A query split into words at spaces (only spaces), each folded.
struct Query
{
    QList<PaletteText::Folded> words;
    PaletteText::Folded spacedFirst; // " " + the first word
    explicit Query(const QString &query);
    bool isEmpty() const { return words.isEmpty(); }
};

// None when the text lacks a word of the query; 3 when the text begins
// with the first word, 2 when a space precedes it somewhere, else 1. An
// empty query gives 1 for any text.
std::optional<int> score(const QString &text, const QString &query);
std::optional<int> score(const QString &text, const Query &query);

// The rows of the query over the store: the commands, then the tasks, then
// the saved prompts, then the plan notes. The query is taken as typed.
QList<PaletteItem> results(const QString &query, const AppStore &store);

// The row of one task, with this score.
PaletteItem taskItem(const TaskItem &task, const AppStore &store, int score);

// The query trimmed of white space and line breaks at both ends.
QString trimmed(const QString &query);

} // namespace PaletteSearch
