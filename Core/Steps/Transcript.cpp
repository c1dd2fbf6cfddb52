/*
 * Reads the tail of a Claude transcript and turns the newest usable assistant text into a summary.
 * The path and ClaudeTranscript overloads differ in how they open the file; both hand it to the
 * LogFile overload, which searches backwards line by line. When summaryOf returns nothing, that
 * search goes on to an older entry.
 */
#include "Steps/Transcript.h"

#include "Foundation/LogFile.h"
#include "Model/TextRules.h"
#include "Usage/ClaudeHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace Transcript {

std::optional<QString> lastAssistantText(const QString &path, int maxChars)
{
    // Only a regular file is read (no link followed, no fifo waited on, no
    // device read without end).
    LogFile file;
    if (!file.open(path))
        return std::nullopt;
    return lastAssistantText(file, maxChars);
}

std::optional<QString> lastAssistantText(const ClaudeTranscript &transcript, int maxChars)
{
    LogFile file;
    if (!transcript.open(file))
        return std::nullopt;
    return lastAssistantText(file, maxChars);
}

std::optional<QString> lastAssistantText(const LogFile &file, int maxChars)
{
    const std::uint64_t size = file.size();
    // A file of 1,000,000 bytes is read from 600,000, one of 1,000 from 0. The start may fall
    // inside a line, whose tail then does not parse as an object and is passed over below.
    const std::uint64_t start = size >= std::uint64_t(windowBytes) ? size - std::uint64_t(windowBytes) : 0;
    const std::optional<QByteArray> read = file.read(start, size - start);
    if (!read)
        return std::nullopt;
    const QByteArray &bytes = *read;

    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QJsonDocument doc = QJsonDocument::fromJson(lines.at(i).toUtf8());
        if (!doc.isObject())
            continue;
        const QJsonObject entry = doc.object();
        if (entry.value(QStringLiteral("type")).toString() != QStringLiteral("assistant"))
            continue;
        const QJsonValue message = entry.value(QStringLiteral("message"));
        if (!message.isObject())
            continue;
        const QJsonValue content = message.toObject().value(QStringLiteral("content"));
        if (!content.isArray())
            continue;
        QStringList texts;
        // One item that is not an object rejects the whole entry, including texts already gathered
        // from it.
        bool allObjects = true;
        for (const QJsonValue &item : content.toArray()) {
            if (!item.isObject()) {
                allObjects = false;
                break;
            }
            const QJsonObject o = item.toObject();
            if (o.value(QStringLiteral("type")).toString() == QStringLiteral("text")
                && o.value(QStringLiteral("text")).isString())
                texts.append(o.value(QStringLiteral("text")).toString());
        }
        if (!allObjects)
            continue;
        // An entry without text items joins to an empty string, gets no summary, and the loop
        // moves to the line before.
        if (std::optional<QString> summary = summaryOf(texts.join(QLatin1Char(' ')), maxChars))
            return summary;
    }
    return std::nullopt;
}

std::optional<QString> summaryOf(const QString &reply, int maxChars)
{
    QString text = reply.trimmed();
    // Each inner break becomes one space, so a blank line between paragraphs leaves two.
    if (maxChars <= 400)
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.isEmpty())
        return std::nullopt;
    return TextRules::shortened(text, maxChars);
}

} // namespace Transcript
