/*
 * Loads the global prompts from the user settings at construction, keeps them in memory and writes
 * them back on setGlobal. QSettings takes its location from the application's names, so those must
 * be set before the first use of shared.
 */
#include "Model/SavedPromptLibrary.h"

#include "Model/JsonFields.h"
#include "Model/Lossy.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

SavedPromptLibrary::SavedPromptLibrary(QObject *parent)
    : QObject(parent)
{
    QSettings settings;
    const QVariant stored = settings.value(QLatin1String(settingsKey));
    if (stored.isValid())
        m_global = decode(stored.toByteArray());
}

SavedPromptLibrary &SavedPromptLibrary::shared()
{
    // Never deleted, so the reference stays valid even while static objects are destroyed at exit.
    static SavedPromptLibrary *library = new SavedPromptLibrary;
    return *library;
}

void SavedPromptLibrary::setGlobal(const QList<SavedPrompt> &prompts)
{
    // Compared before the assignment, since afterwards the two lists would always be equal.
    const bool changed = prompts != m_global;
    m_global = prompts;
    QSettings settings;
    settings.setValue(QLatin1String(settingsKey), encode(m_global));
    if (changed)
        Q_EMIT globalChanged();
}

QVariantList SavedPromptLibrary::globalList() const
{
    QVariantList list;
    for (const SavedPrompt &prompt : m_global)
        list.append(QVariant::fromValue(prompt));
    return list;
}

QByteArray SavedPromptLibrary::encode(const QList<SavedPrompt> &prompts)
{
    const QJsonArray array = Json::arrayOf(prompts, [](const SavedPrompt &p) { return p.toJson(); });
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<SavedPrompt> SavedPromptLibrary::decode(const QByteArray &data)
{
    return Lossy<SavedPrompt>::document(data);
}
