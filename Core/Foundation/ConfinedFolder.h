#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

// A folder that someone else may write into: a task copy, an agent's request
// folder, the approvals folder. Every operation names one entry directly in
// the folder and works relative to the folder's open handle, so no symbolic
// link is ever followed and nothing lands outside the folder, whatever was
// planted there. Names are taken as they are: no resource prefix, no
// separators (a name with "/" or "." or ".." is refused).
class ConfinedFolder
{
public:
    // Opens an existing folder; fails when the last component is a link or no
    // folder. The components above it are trusted (they are the app's own).
    static std::optional<ConfinedFolder> open(const QString &path);

    ConfinedFolder(ConfinedFolder &&other) noexcept;
    ConfinedFolder &operator=(ConfinedFolder &&other) noexcept;
    ConfinedFolder(const ConfinedFolder &) = delete;
    ConfinedFolder &operator=(const ConfinedFolder &) = delete;
    ~ConfinedFolder();

    // Opens the folder `relative` ("a" or "a/b") below this one, one
    // component at a time, never through a link. With `create`, missing
    // folders are made with `mode`.
    std::optional<ConfinedFolder> sub(const QString &relative, bool create = false, mode_t mode = 0700) const;

    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }

    // The names in the folder, in directory order, without "." and "..".
    // Names that cannot be written back as the same bytes are left out.
    std::optional<QStringList> names() const;

    struct Entry
    {
        bool regular = false;
        bool folder = false;
        bool link = false;
        uid_t owner = 0;
        qint64 size = 0;
        QDateTime modified;
    };
    // What the name is, without following a link.
    std::optional<Entry> entry(const QString &name) const;

    enum class Owner { Anyone, Me };
    // The bytes of a plain file (no link, device or pipe) of at most
    // `maxBytes`; with Owner::Me only a file of this process's user.
    std::optional<QByteArray> read(const QString &name, qint64 maxBytes, Owner owner = Owner::Anyone) const;

    // Replaces `name` with the bytes: they are written to a fresh,
    // unpredictable name ending in ".tmp" in this folder (created, never
    // opened if something is there) and renamed over `name`. Readers see the
    // old file or the whole new one. False on any failure; nothing is left.
    bool write(const QString &name, const QByteArray &bytes, mode_t mode = 0600) const;

    // A descriptor of `name` opened for reading, non-blocking and without
    // following a link, for the caller to own and check; -1 on failure.
    int openForReading(const QString &name) const;

    bool rename(const QString &from, const QString &to) const;
    bool remove(const QString &name) const;

    // Opens (with O_CREAT, creates with `mode`) the plain file `name` itself,
    // never through a link, never hanging on a pipe; -1 when it is anything
    // but a regular file. The caller owns the descriptor.
    int openFile(const QString &name, int flags, mode_t mode = 0600) const;


    static bool isPlainName(const QString &name);

private:
    ConfinedFolder(int fd, QString path);

    int m_fd = -1;
    QString m_path;
};
