#include "Chat/AgentChatCache.h"

#include "Chat/LogFile.h"
#include "Foundation/Background.h"

#include <QThreadPool>

AgentChatCache &AgentChatCache::shared()
{
    static AgentChatCache cache;
    return cache;
}

std::optional<AgentChat> AgentChatCache::chat(const QString &path, AgentChat::Format format,
                                              const std::optional<QString> &root)
{
    // The size and identity come from the open file itself, so a name that
    // is swapped between a look and the read cannot slip another file in.
    LogFile file;
    if (!file.open(path))
        return std::nullopt;
    const std::uint64_t size = file.size();
    const std::uint64_t device = file.device();
    const std::uint64_t inode = file.inode();

    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_entries.find(path);
    const bool sameFile = found != m_entries.end() && found->device == device && found->inode == inode;

    std::optional<AgentChatBuilder> builder;
    std::uint64_t start = 0;
    bool firstRead = true;
    if (sameFile && size >= found->size && size >= found->offset) {
        found->used = ++m_clock;
        if (size == found->size)
            return found->builder.chat();
        builder = found->builder;
        start = found->offset;
        firstRead = found->size == 0;
    } else {
        // New, replaced or shrunk: start over.
        builder.emplace(format, root);
        start = 0;
    }
    // A first read never takes more than the cap, also when an entry made
    // while the file was empty sees it grow.
    if (firstRead && size >= maxInitialBytes)
        start = std::max(start, size - maxInitialBytes);

    ++m_fileReads;
    const std::optional<QByteArray> read = file.read(start, size - start);
    file.close();
    if (!read || read->isEmpty())
        return builder->chat();
    const QByteArray &data = *read;

    qsizetype consumed = 0;
    if (start > 0 && firstRead) {
        // The tail begins inside a line: drop up to its end.
        const qsizetype firstFeed = data.indexOf('\n');
        if (firstFeed < 0)
            return builder->chat();
        consumed = firstFeed + 1;
        builder->chat().truncated = true;
    }

    const qsizetype lastFeed = data.lastIndexOf('\n');
    if (lastFeed >= consumed) {
        qsizetype at = consumed;
        while (at < lastFeed) {
            qsizetype end = data.indexOf('\n', at);
            if (end < 0 || end > lastFeed)
                end = lastFeed;
            if (end > at)
                builder->feed(QByteArray::fromRawData(data.constData() + at, end - at));
            at = end + 1;
        }
        // The last line feed stays unread: the next read starts on it.
        consumed = lastFeed;
    }

    Entry entry{std::uint64_t(start + std::uint64_t(consumed)), size, device, inode,
                std::move(*builder), ++m_clock};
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
