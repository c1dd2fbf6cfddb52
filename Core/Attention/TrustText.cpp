/*
 * Composes the trust card's text from fixed sentences and later recovers the folder sentence from
 * that text. The two directions share the sentence functions, and folderOf() depends on question()
 * putting the folder sentence last.
 */
#include "Attention/TrustText.h"

#include "Model/AgentKind.h"

namespace TrustText {

namespace {

QString copySentence()
{
    return QStringLiteral("É uma cópia do seu projeto feita pelo Varnel.");
}

QString maestroSentence()
{
    return QStringLiteral("É a pasta do Maestro, feita pelo Varnel, com as instruções dele.");
}

QString projectSentence()
{
    return QStringLiteral("É a pasta do seu projeto, que o Maestro lê pra planejar.");
}

} // namespace

QString folder(const TaskItem &task, const QString &screen)
{
    // The screen matters only for a Maestro, whose question can be about either of two folders.
    if (!task.isMaestro())
        return copySentence();
    // Claude Code asks about each folder given besides its own; the
    // Maestro's one is the project.
    if (screen.contains(QStringLiteral("adding a new directory"), Qt::CaseInsensitive))
        return projectSentence();
    return maestroSentence();
}

QString question(const TaskItem &task, const QString &screen)
{
    return QStringLiteral("Na primeira vez numa pasta, o ") + label(task.agent)
        + QStringLiteral(" pergunta se pode confiar nela. ") + folder(task, screen);
}

QString folderOf(const QString &question)
{
    // Compares endings only, so the agent's name earlier in the text has no effect.
    for (const QString &sentence : {maestroSentence(), projectSentence()}) {
        if (question.endsWith(sentence))
            return sentence;
    }
    return copySentence();
}

} // namespace TrustText
