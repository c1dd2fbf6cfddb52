#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

// Tells its owner that a file whose name ends in a given suffix arrived in a
// followed folder (renamed in, or closed after writing) or left it. One
// inotify descriptor, read without blocking on the thread that owns the
// object; everything one read drains is one `woke()`, and one `wokeFor()`
// naming the files it saw, so an owner with many files looks only at those.
//
// A wake is only a hint to look now: a folder the kernel will not watch
// (missing, over the user's watch limit, inotify unavailable) is simply not
// held, and a network file system may not report changes made elsewhere, so
// whoever follows folders keeps a slower poll of its own.
class FolderWatch : public QObject
{
    Q_OBJECT

public:
    explicit FolderWatch(QString suffix, QObject *parent = nullptr);
    ~FolderWatch() override;

    // From now on follows exactly these folders: watches the new ones, drops
    // the ones no longer listed, and tries again the ones not held yet. Cheap
    // when nothing changed (no system call for a folder already held).
    void follow(const QStringList &folders);

    // Whether changes in the folder wake the owner now.
    bool holds(const QString &folder) const { return m_watches.contains(folder); }
    // Whether the system gave a watch descriptor at all.
    bool works() const { return m_fd >= 0; }

Q_SIGNALS:
    void woke();
    // The same wake, with the names (no folder) of the files that arrived,
    // changed or left, each once. Empty when changes may have been missed
    // (the kernel's queue overflowed, a folder went away or moved): then
    // everything is to be looked at.
    void wokeFor(const QStringList &names);

private:
    void readEvents();
    void drop(const QString &folder);
    void forget(int watch);

    QByteArray m_suffix;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHash<QString, int> m_watches; // folder -> watch
    // Two followed paths that reach one folder share its watch: it goes only
    // when neither is followed.
    QHash<int, int> m_uses;
};
