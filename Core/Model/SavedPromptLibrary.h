#pragma once

// The user's global saved prompts, kept in the user settings under
// "varnel.savedPrompts.global" as a compact JSON array.

#include "Model/SavedPrompt.h"

#include <QList>
#include <QObject>
#include <QVariantList>

class SavedPromptLibrary : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList global READ globalList NOTIFY globalChanged)

public:
    static constexpr const char *settingsKey = "varnel.savedPrompts.global";

    // Reads the settings entry once; an absent or unreadable entry gives an
    // empty list (the entry itself is left untouched until the next change).
    explicit SavedPromptLibrary(QObject *parent = nullptr);

    // The one library of the application, created at first use.
    static SavedPromptLibrary &shared();

    const QList<SavedPrompt> &global() const { return m_global; }
    // Replaces the list and writes the whole entry, also when the list is
    // unchanged; observers are told only of a real change.
    void setGlobal(const QList<SavedPrompt> &prompts);

    QVariantList globalList() const;

    // The stored form of a list and its tolerant reading.
    static QByteArray encode(const QList<SavedPrompt> &prompts);
    static QList<SavedPrompt> decode(const QByteArray &data);

Q_SIGNALS:
    void globalChanged();

private:
    QList<SavedPrompt> m_global;
};
