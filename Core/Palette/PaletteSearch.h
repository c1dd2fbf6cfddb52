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
class MenuCommands;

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
// The same, folding into `scratch` (for many texts against one query).
std::optional<int> score(QStringView text, const Query &query, PaletteText::Folded &scratch);

// The rows of the query over the store: the commands, then the tasks, then
// the saved prompts, then the plan notes. The query is taken as typed.
// With `keepPerGroup`, only the rows the ranking can keep of each group (the
// best so many, ties in store order) are made: the ranked sections are the
// same, and a query that matches 2,000 tasks makes 8 task rows, not 2,000.
// With `menus`, every item the menus offer now that no command above
// stands for follows the commands ("a-menu-" + its command, "-" and its
// argument when it has one), titled with its name (a submenu's item after
// the submenu's name and ": ") and run through the menu's own item.
QList<PaletteItem> results(const QString &query, const AppStore &store, int keepPerGroup = -1,
                           const MenuCommands *menus = nullptr);
// What the ranking keeps of one group when there is a query.
inline constexpr int rankedPerGroup = 8;

// The row of one task, with this score.
PaletteItem taskItem(const TaskItem &task, const AppStore &store, int score);

// The query trimmed of white space and line breaks at both ends.
QString trimmed(const QString &query);

} // namespace PaletteSearch
