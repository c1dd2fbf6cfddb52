#include "Team/TeamLog.h"

#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TeamLog {

namespace {

// Keeps the newest whole lines of the open file that fit in `keep` bytes,
// replacing the file atomically; a failed trim leaves the file as it was.
void trim(int fd, const QString &file, qint64 size, qint64 keep)
{
    QByteArray tail(keep, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, tail.data(), static_cast<size_t>(keep), static_cast<off_t>(size - keep));
    if (got != keep)
        return;
    // The first line is cut: it starts after the first line break.
    const qsizetype start = tail.indexOf('\n');
    if (start < 0)
        return;
    PrivateFiles::writeAtomically(file, tail.mid(start + 1));
}

// The one thread that writes the appends asked for later, in order. It is
// started by the first one and, at the process's end, writes what is left
// before it goes.
class Writer
{
public:
    static Writer &shared()
    {
        static Writer writer;
        return writer;
    }

    ~Writer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void add(const QString &file, const Entry &entry, qint64 maxBytes)
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending.push_back(Job{file, entry, maxBytes});
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_wake.notify_all();
    }

    void flush()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_pending.empty() && !m_writing; });
    }

private:
    struct Job
    {
        QString file;
        Entry entry;
        qint64 maxBytes = 0;
    };

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (m_pending.empty()) {
                if (m_stopping)
                    return;
                continue;
            }
            Job job = std::move(m_pending.front());
            m_pending.pop_front();
            m_writing = true;
            lock.unlock();
            append(job.file, job.entry, job.maxBytes);
            lock.lock();
            m_writing = false;
            if (m_pending.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_pending;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

QString defaultFile()
{
    return Paths::root() + QStringLiteral("/team-log.jsonl");
}

bool append(const QString &file, const Entry &entry, qint64 maxBytes)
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
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return false;
    const ssize_t written = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
    const bool synced = ::fsync(fd) == 0;
    struct stat st;
    if (written == line.size() && ::fstat(fd, &st) == 0 && st.st_size > maxBytes)
        trim(fd, file, st.st_size, maxBytes / 2);
    const bool closed = ::close(fd) == 0;
    return written == line.size() && synced && closed;
}

void appendLater(const QString &file, const Entry &entry, qint64 maxBytes)
{
    Writer::shared().add(file, entry, maxBytes);
}

void flush()
{
    Writer::shared().flush();
}

QList<Entry> read(const QString &file)
{
    flush();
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
