#pragma once

// A file an agent writes (a session log, a hook payload, a settings file),
// opened for reading only when it is a regular file: the name's last part is
// not followed when it is a link, and a fifo or device is refused before any
// byte is read. The path and the bytes come from the agent's side, so every
// read is bounded: the lines of a log are read through a window of its
// newest bytes, and a line longer than a cap is passed over without ever
// being held whole.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// Where the next read of a log goes on: its next byte, and whether that
// byte lies inside a line being passed over (one longer than the cap, or
// the cut first line of a window), which ends at the next line break.
struct LogCursor
{
    std::uint64_t offset = 0;
    bool skipping = false;
};

// What one read of a log's lines did.
struct LogLinesRead
{
    // More than the window had arrived since the cursor: the older bytes
    // were passed over and the read began at the next line break.
    bool jumped = false;
    // A line longer than the cap was passed over.
    bool skippedLine = false;
    // The most bytes the read held at once (its chunk and the line being
    // gathered), which never passes `chunkBytes` plus the line cap.
    std::uint64_t peakBytes = 0;
};

class ConfinedFolder;

class LogFile
{
public:
    // Bytes a read of lines takes from the file at a time.
    static constexpr std::uint64_t chunkBytes = 1 << 20;

    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

    // Opens `path`; false when it is missing, not a regular file, or
    // cannot be opened.
    bool open(const QString &path);
    // Opens `name` directly inside the folder, by its open handle: what
    // the folder's path leads to by then plays no part.
    bool open(const ConfinedFolder &folder, const QString &name);
    void close();

    std::uint64_t size() const { return m_size; }
    std::uint64_t device() const { return m_device; }
    std::uint64_t inode() const { return m_inode; }
    // The last change of its bytes, in nanoseconds since the epoch.
    std::int64_t modifiedNs() const { return m_modifiedNs; }

    // Up to `length` bytes from `offset`; fewer at the end of the file;
    // none when the read fails. The caller bounds `length`.
    std::optional<QByteArray> read(std::uint64_t offset, std::uint64_t length) const;

    // Hands each complete, non-empty line from `cursor` to the size seen at
    // open to `line` (the line without its break, and where it starts), and
    // moves the cursor past what was read. At most `window` bytes are read:
    // when more arrived, the read skips to the newest `window` bytes and
    // begins at the next line break. A line longer than `maxLine` is passed
    // over; a last line without its break is left for the next read, unless
    // it already passed the cap. A cursor beyond the end starts over. None
    // when the file cannot be read.
    std::optional<LogLinesRead> readLines(LogCursor &cursor, std::uint64_t window, std::uint64_t maxLine,
                                          const std::function<void(QByteArrayView line, std::uint64_t start)> &line) const;

    // The whole of a small file: none when it is not a regular file, cannot
    // be read, or holds more than `maxBytes` (also when it grows past that
    // while being read).
    static std::optional<QByteArray> readSmall(const QString &path, std::uint64_t maxBytes);

private:
    // Keeps `fd` when it is a regular file; closes it otherwise.
    bool adopt(int fd);

    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    std::int64_t m_modifiedNs = 0;
};
