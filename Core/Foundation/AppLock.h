#pragma once

#include <QString>

// The lock a running app holds on "app.lock" in its data folder. The agents'
// tool tries the same lock: when it can take it, no app serves that folder,
// and the tool says so at once instead of waiting for an answer that cannot
// come. The app takes a shared lock (two apps on one folder both count); the
// tool's probe asks for an exclusive one.
class AppLock
{
public:
    static constexpr const char *fileName = "app.lock";

    AppLock() = default;
    ~AppLock();
    AppLock(const AppLock &) = delete;
    AppLock &operator=(const AppLock &) = delete;

    // Opens (creating it, mode 0600) the lock file in the folder and locks it.
    // A symbolic link or other non-file in its place is replaced, never
    // followed. False when the lock cannot be had.
    bool acquire(const QString &dataFolder);
    void release();
    bool isHeld() const { return m_fd >= 0; }

    // Takes the lock for the data folder and keeps it until the process ends.
    // Calling it again for the same folder does nothing.
    static bool holdForProcess(const QString &dataFolder);

private:
    int m_fd = -1;
    QString m_folder;
};
