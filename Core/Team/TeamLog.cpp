#include "Team/TeamLog.h"

#include "Foundation/Paths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <unistd.h>

namespace TeamLog {

QString defaultFile()
{
    return Paths::root() + QStringLiteral("/team-log.jsonl");
}

bool append(const QString &file, const Entry &entry)
{
    const QJsonObject object{
        {QStringLiteral("date"), entry.date.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("task"), entry.task.toString(QUuid::WithoutBraces)},
        {QStringLiteral("kind"), entry.kind},
        {QStringLiteral("text"), entry.text},
    };
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    // O_APPEND puts the whole line at the end in one write; O_NOFOLLOW keeps
    // a planted link from sending it elsewhere.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return false;
    const ssize_t written = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return written == line.size() && synced && closed;
}

QList<Entry> read(const QString &file)
{
    QList<Entry> entries;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    while (!f.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
        if (o.isEmpty())
            continue;
        entries.append(Entry{QDateTime::fromString(o.value(QLatin1String("date")).toString(), Qt::ISODateWithMs),
                             QUuid::fromString(o.value(QLatin1String("task")).toString()),
                             o.value(QLatin1String("kind")).toString(), o.value(QLatin1String("text")).toString()});
    }
    return entries;
}

} // namespace TeamLog
