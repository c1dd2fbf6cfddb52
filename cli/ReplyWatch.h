#pragma once

#include <chrono>
#include <string>

// Waits for one file in one folder: the kernel wakes the wait the moment a
// file of that name is renamed into the folder or closed after writing.
// Without a watch (no inotify, the folder cannot be watched or is a link)
// each wait is a plain sleep, so the caller's own checks still find the file.
class ReplyWatch
{
public:
    ReplyWatch(const std::string &folder, const std::string &name);
    ~ReplyWatch();
    ReplyWatch(const ReplyWatch &) = delete;
    ReplyWatch &operator=(const ReplyWatch &) = delete;

    // Whether the folder is watched.
    bool works() const { return m_fd >= 0; }

    // Returns true as soon as the file may have arrived (or changes were
    // lost), false once `most` has passed without a sign of it.
    bool wait(std::chrono::milliseconds most);

private:
    bool arrived();

    std::string m_name;
    int m_fd = -1;
};
