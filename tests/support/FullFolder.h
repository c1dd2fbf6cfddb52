#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder on a really full file system: a 64 KiB tmpfs mounted over a
// temporary folder and filled to the last byte, so every write there fails
// with ENOSPC. Mounting needs root; elsewhere `unavailable()` says why and
// the test skips. Unmounted with the object.
class FullFolder
{
public:
    FullFolder();
    ~FullFolder();
    FullFolder(const FullFolder &) = delete;
    FullFolder &operator=(const FullFolder &) = delete;

    // Empty when the folder is mounted and full; else why it is not.
    QString unavailable() const { return m_unavailable; }
    QString path() const { return m_dir.path(); }

    // Frees the space the filling took, and takes it again.
    bool makeRoom();
    void fill();

private:
    QTemporaryDir m_dir;
    QString m_unavailable;
    bool m_mounted = false;
};
