#pragma once

// A session log opened for reading only when it is a regular file: the
// name's last part is not followed when it is a link, and a fifo or device
// is refused before any byte is read. The path comes from the agent's side
// (a hook event), so it may name anything.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class LogFile
{
public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

    // Opens `path`; false when it is missing, not a regular file, or
    // cannot be opened.
    bool open(const QString &path);
    void close();

    std::uint64_t size() const { return m_size; }
    std::uint64_t device() const { return m_device; }
    std::uint64_t inode() const { return m_inode; }

    // Up to `length` bytes from `offset`; fewer at the end of the file;
    // none when the read fails.
    std::optional<QByteArray> read(std::uint64_t offset, std::uint64_t length) const;

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
};
