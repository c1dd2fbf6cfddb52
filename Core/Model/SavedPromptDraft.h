#pragma once

// A saved prompt as it is being edited in the settings: the name and text as
// typed, and whether it belongs to the global library or the open project.

#include "Model/SavedPrompt.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct SavedPromptDraft
{
    QUuid id = QUuid::createUuid();
    QString name;
    QString text;
    bool global = false;

    bool operator==(const SavedPromptDraft &) const = default;

    static SavedPromptDraft from(const SavedPrompt &prompt, bool global);

    struct Split
    {
        QList<SavedPrompt> project;
        QList<SavedPrompt> global;
    };

    // The rows as stored prompts, in row order: names in shortcut form, texts
    // trimmed; a row whose name or text comes out empty is dropped. Rows
    // keep their ids; duplicate names are kept.
    static Split split(const QList<SavedPromptDraft> &rows);

    // The rows the editor starts with: the project's prompts, then the
    // global ones.
    static QList<SavedPromptDraft> rows(const std::optional<QList<SavedPrompt>> &project,
                                        const QList<SavedPrompt> &global);
};
