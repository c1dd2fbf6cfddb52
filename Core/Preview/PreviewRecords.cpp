#include "Preview/PreviewRecords.h"

#include "Foundation/Paths.h"
#include "Terminal/ProcessEnding.h"
#include "Terminal/ProcessTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>

namespace PreviewRecords {

namespace {

QString fileOf(const QString &folder, qint64 pid)
{
    return QDir(folder).filePath(QStringLiteral("%1.json").arg(pid));
}

// The process still is the one noted.
bool sameProcess(qint64 pid, quint64 start)
{
    const std::optional<ProcessTable::Entry> e = ProcessTable::entry(pid);
    return e && e->start == start && !e->ended();
}

bool wellFormedMark(const QByteArray &mark)
{
    if (mark.size() != 32)
        return false;
    return std::all_of(mark.cbegin(), mark.cend(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<Record> parse(const QByteArray &bytes)
{
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    Record r;
    r.pid = o.value(QStringLiteral("pid")).toInteger();
    r.start = quint64(o.value(QStringLiteral("start")).toInteger());
    r.app = o.value(QStringLiteral("app")).toInteger();
    r.appStart = quint64(o.value(QStringLiteral("appStart")).toInteger());
    const QByteArray mark = o.value(QStringLiteral("mark")).toString().toLatin1();
    if (wellFormedMark(mark))
        r.mark = mark;
    if (r.pid <= 1 || r.app <= 1 || r.start == 0)
        return std::nullopt;
    return r;
}

} // namespace

QString defaultFolder()
{
    return QDir(Paths::root()).filePath(QStringLiteral("previews"));
}

QByteArray newMark()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

QByteArray markEntry(const QByteArray &mark)
{
    return QByteArray(markVariable) + '=' + mark;
}

std::optional<Record> thisApp()
{
    const qint64 pid = QCoreApplication::applicationPid();
    const std::optional<ProcessTable::Entry> e = ProcessTable::entry(pid);
    if (!e)
        return std::nullopt;
    Record r;
    r.app = pid;
    r.appStart = e->start;
    return r;
}

bool write(const QString &folder, const Record &record)
{
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QJsonObject o;
    o.insert(QStringLiteral("pid"), record.pid);
    o.insert(QStringLiteral("start"), qint64(record.start));
    o.insert(QStringLiteral("app"), record.app);
    o.insert(QStringLiteral("appStart"), qint64(record.appStart));
    o.insert(QStringLiteral("mark"), QString::fromLatin1(record.mark));
    QSaveFile file(fileOf(folder, record.pid));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return file.commit();
}

void remove(const QString &folder, qint64 pid)
{
    QFile::remove(fileOf(folder, pid));
}

QList<Record> read(const QString &folder)
{
    QList<Record> records;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString &name : names) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const std::optional<Record> r = parse(file.read(4096));
        // Only a note under its own pid's name: nothing else is trusted.
        if (r && name == QStringLiteral("%1.json").arg(r->pid))
            records.append(*r);
    }
    return records;
}

QList<qint64> endOrphans(const QString &folder)
{
    QList<qint64> ended;
    for (const Record &r : read(folder)) {
        if (sameProcess(r.app, r.appStart))
            continue; // its app still runs and stops it itself
        remove(folder, r.pid);
        if (r.mark.isEmpty())
            continue; // nothing could prove a process to be the preview
        ProcessEnding::Marks marks;
        marks.asked = ProcessTable::ticksNow();
        // Everything the preview started inherited its mark: what carries
        // it is the preview's, whatever its pid, tree or session.
        marks.environment = markEntry(r.mark);
        // The noted process itself, with its descendants and its session,
        // only while it proves to be the preview: the noted start, leading
        // its own session, and the mark in its own environment. Anything
        // else under that pid (a process of the person's, or somebody who
        // got the pid later) is never taken for it.
        const std::optional<ProcessTable::Entry> leader = ProcessTable::entry(r.pid);
        const bool proven = leader && !leader->ended() && leader->start == r.start && leader->session == r.pid
            && ProcessTable::environmentHolds(r.pid, marks.environment);
        if (proven) {
            marks.root = r.pid;
            marks.rootStart = r.start;
            ended.append(r.pid);
        }
        ProcessEnding::endAll(marks);
    }
    return ended;
}

} // namespace PreviewRecords
