#pragma once

#include "Model/AgentKind.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// The one in-memory cache of avatar pictures, keyed by file path. A picture
// is read and decoded once (by the picture decoder's child, waited on by a
// pool of the cache's own, never the window's thread or the shared pool)
// and then served to every view that shows it; the store drops a path after
// it changes that file. The cache keeps the most recently used pictures
// only.
//
// Main thread only: requests and answers happen there.
class AvatarImages : public QObject
{
    Q_OBJECT

public:
    // Decoded no larger than this on the longer edge: the largest avatar
    // drawn is 80 points, at twice that on a dense screen.
    static constexpr int side = 256;
    static constexpr int capacity = 64;

    struct Agent
    {
        std::optional<QUuid> profile;
        AgentKind kind = AgentKind::custom;
        bool maestro = false;
    };

    // `path`: the file shown (empty: none); `picture`: null when none or unreadable.
    using Answer = std::function<void(const QString &path, const QImage &picture)>;

    static AvatarImages &shared();

    // The agent's picture, through the cache; `answer` runs on the main
    // thread, later, and only while `context` lives.
    void request(const Agent &agent, QObject *context, Answer answer);
    // A known file (a gallery picture), through the same cache.
    void requestFile(const QString &path, QObject *context, Answer answer);

    std::optional<QImage> cached(const QString &path) const;
    void drop(const QString &path);
    int decodes() const { return m_decodes; }

Q_SIGNALS:
    // A path was dropped: views showing it ask again.
    void changed(const QString &path);

private:
    struct Waiter
    {
        QPointer<QObject> context;
        Answer answer;
    };
    void deliver(const QString &path, QObject *context, Answer answer);
    void remember(const QString &path, const QImage &picture);

    QHash<QString, QImage> m_pictures;
    QList<QString> m_recent; // least recently used first
    QHash<QString, QList<Waiter>> m_loading;
    // Bumped by every drop, so a decode started before it is not kept.
    QHash<QString, int> m_epochs;
    int m_decodes = 0;
};
