/*
 * Turns stored prompts into editable rows and back again. rows marks each draft with the library
 * it came from, and split uses that mark to return it to the right list. Name and text are cleaned
 * only in split, so drafts keep what was typed.
 */
#include "Model/SavedPromptDraft.h"

#include "Model/SavedPrompts.h"
#include "Model/TextRules.h"

SavedPromptDraft SavedPromptDraft::from(const SavedPrompt &prompt, bool global)
{
    SavedPromptDraft draft;
    draft.id = prompt.id;
    draft.name = prompt.name;
    draft.text = prompt.text;
    draft.global = global;
    return draft;
}

SavedPromptDraft::Split SavedPromptDraft::split(const QList<SavedPromptDraft> &rows)
{
    Split out;
    for (const SavedPromptDraft &row : rows) {
        const QString name = SavedPrompts::normalize(row.name);
        const QString text = TextRules::trimmed(row.text);
        if (name.isEmpty() || text.isEmpty())
            continue;
        SavedPrompt prompt;
        // Replaces the random id the new prompt starts with, so an edited prompt keeps its
        // identity.
        prompt.id = row.id;
        prompt.name = name;
        prompt.text = text;
        (row.global ? out.global : out.project).append(prompt);
    }
    return out;
}

QList<SavedPromptDraft> SavedPromptDraft::rows(const std::optional<QList<SavedPrompt>> &project,
                                               const QList<SavedPrompt> &global)
{
    QList<SavedPromptDraft> out;
    if (project)
        for (const SavedPrompt &p : *project)
            out.append(from(p, false));
    for (const SavedPrompt &p : global)
        out.append(from(p, true));
    return out;
}
