#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <optional>

// Which files git tracks directly in a request folder of a task copy. The
// listing runs git, which costs more than the request it guards; so it is
// kept for a copy until the copy's index changes (git replaces the index file
// on every change, so its identity and times say when). The copy's ".git"
// pointer is still checked on every call, so a copy altered after a listing
// is refused as before. Folders outside the app's task copies are listed
// every time. Safe to call from any thread.
class TrackedFiles
{
public:
    // Nothing when git cannot tell: then `refusal` says why (git's own
    // refusal when the copy was altered).
    std::optional<QSet<QString>> in(const QString &folder, QString &refusal);

    // How many times git listed a folder; for tests.
    int listings() const;

private:
    struct IndexStamp
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const IndexStamp &) const = default;
    };
    struct Kept
    {
        QString gitDir;
        IndexStamp stamp;
        QSet<QString> names;
    };
    static std::optional<IndexStamp> stampOf(const QString &path);

    mutable QMutex m_mutex;
    QHash<QString, Kept> m_kept;
    int m_listings = 0;
};
