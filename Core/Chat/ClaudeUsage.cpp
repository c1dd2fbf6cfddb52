#include "Chat/ClaudeUsage.h"

#include "Foundation/LogFile.h"
#include "Usage/ClaudeHome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <cmath>

namespace {

// A token field: a whole number, as the transcript writes them. Anything
// else (missing, text, a fraction) counts as 0.
qint64 count(const QJsonObject &usage, QLatin1String key)
{
    const QJsonValue value = usage.value(key);
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 9.0e15)
        return 0;
    return qint64(number);
}

// The newest bytes summed and the longest line read: memory stays flat
// whatever the agent writes into its transcript.
constexpr std::uint64_t windowBytes = std::uint64_t(256) << 20;
constexpr std::uint64_t maxLineBytes = 8000000;

} // namespace

namespace ClaudeUsage {

std::optional<qint64> tokens(const QString &transcript)
{
    // Only a regular file is read, never a link, fifo or device.
    LogFile file;
    if (!file.open(transcript))
        return std::nullopt;
    return tokens(file);
}

std::optional<qint64> tokens(const ClaudeTranscript &transcript)
{
    LogFile file;
    if (!transcript.open(file))
        return std::nullopt;
    return tokens(file);
}

std::optional<qint64> tokens(const LogFile &file)
{
    QSet<QString> seen;
    qint64 total = 0;
    bool counted = false;
    auto line = [&](const QByteArray &bytes) {
        if (!bytes.contains("\"usage\""))
            return;
        QJsonParseError error;
        QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error == QJsonParseError::IllegalUTF8String)
            doc = QJsonDocument::fromJson(QString::fromUtf8(bytes).toUtf8(), &error);
        if (!doc.isObject())
            return;
        const QJsonObject entry = doc.object();
        if (entry.value(QLatin1String("type")).toString() != QLatin1String("assistant"))
            return;
        const QJsonValue message = entry.value(QLatin1String("message"));
        if (!message.isObject())
            return;
        const QJsonValue usage = message.toObject().value(QLatin1String("usage"));
        if (!usage.isObject())
            return;
        const QJsonValue id = message.toObject().value(QLatin1String("id"));
        if (id.isString()) {
            if (seen.contains(id.toString()))
                return;
            seen.insert(id.toString());
        }
        const QJsonObject u = usage.toObject();
        total += count(u, QLatin1String("input_tokens")) + count(u, QLatin1String("output_tokens"))
            + count(u, QLatin1String("cache_creation_input_tokens"));
        counted = true;
    };

    // Bounded like every read of an agent's file: a transcript past the
    // window is summed over its newest bytes, and a line past the cap (no
    // usage line is near it) is passed over without being held.
    LogCursor cursor;
    const std::optional<LogLinesRead> read
        = file.readLines(cursor, windowBytes, maxLineBytes, [&line](QByteArrayView bytes, std::uint64_t) {
              line(QByteArray::fromRawData(bytes.constData(), bytes.size()));
          });
    if (!read)
        return std::nullopt;
    // A last line without its line break still counts.
    if (!cursor.skipping && cursor.offset < file.size()) {
        if (const std::optional<QByteArray> last = file.read(cursor.offset, file.size() - cursor.offset))
            line(*last);
    }

    if (!counted)
        return std::nullopt;
    return total;
}

} // namespace ClaudeUsage
