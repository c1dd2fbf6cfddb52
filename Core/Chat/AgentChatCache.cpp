#include "Chat/AgentChatCache.h"

#include "Foundation/LogFile.h"
#include "Foundation/Background.h"

#include <QThreadPool>

AgentChatCache &AgentChatCache::shared()
{
    static AgentChatCache cache;
    return cache;
}

std::optional<AgentChat> AgentChatCache::chat(const QString &path, AgentChat::Format format,
                                              const std::optional<QString> &root, const Opener &open)
{
    // The size and identity come from the open file itself, so a name that
    // is swapped between a look and the read cannot slip another file in.
    LogFile file;
    if (!(open ? open(file) : file.open(path)))
        return std::nullopt;
    const std::uint64_t size = file.size();
    const std::uint64_t device = file.device();
    const std::uint64_t inode = file.inode();

    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_entries.find(path);
    const bool sameFile = found != m_entries.end() && found->device == device && found->inode == inode;

    std::optional<AgentChatBuilder> builder;
    LogCursor cursor;
    if (sameFile && size >= found->size && size >= found->cursor.offset) {
        found->used = ++m_clock;
        if (size == found->size)
            return found->builder.chat();
        builder = found->builder;
        cursor = found->cursor;
    } else {
        // New, replaced or shrunk: start over.
        builder.emplace(format, root);
    }

    // Every read, the first or a later one, takes at most the window of the
    // newest bytes and passes over a line longer than the cap, so a log
    // that grows by gigabytes between two reads never costs more than that.
    ++m_fileReads;
    const std::optional<LogLinesRead> read = file.readLines(
        cursor, windowBytes, maxLineBytes, [&builder](QByteArrayView line, std::uint64_t) {
            builder->feed(QByteArray::fromRawData(line.constData(), line.size()));
        });
    file.close();
    if (!read)
        return builder->chat();
    m_lastPeakBytes = read->peakBytes;
    if (read->jumped || read->skippedLine)
        builder->chat().truncated = true;

    Entry entry{cursor, size, device, inode, std::move(*builder), ++m_clock};
    const auto stored = m_entries.insert(path, std::move(entry));
    AgentChat result = stored->builder.chat();
    trim();
    return result;
}

QCoro::Task<std::optional<AgentChat>> AgentChatCache::read(QString path, AgentChat::Format format,
                                                           std::optional<QString> root, QThreadPool *pool)
{
    auto work = [this, &path, &format, &root] { return chat(path, format, root); };
    co_return co_await runInPool(pool ? pool : QThreadPool::globalInstance(), work);
}

void AgentChatCache::forget(const QString &path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.remove(path);
}

qsizetype AgentChatCache::size() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries.size();
}

void AgentChatCache::setLimit(qsizetype limit)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_limit = std::max<qsizetype>(1, limit);
    trim();
}

quint64 AgentChatCache::fileReads() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_fileReads;
}

std::uint64_t AgentChatCache::lastPeakBytes() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastPeakBytes;
}

void AgentChatCache::trim()
{
    while (m_entries.size() > m_limit) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        m_entries.erase(oldest);
    }
}
