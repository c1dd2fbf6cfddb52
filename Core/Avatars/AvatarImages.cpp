#include "Avatars/AvatarImages.h"

#include "Avatars/Avatars.h"

#include <QThreadPool>

#include <utility>

namespace {

// The decodes' own threads. Each waits on a picture decoder's child, which
// a hostile picture keeps busy up to its limits: on the shared pool, which
// also vets the agents' requests, a few such pictures would hold it.
QThreadPool *decoders()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool; // lives with the process
        p->setObjectName(QStringLiteral("varnel.avatars.decode"));
        p->setMaxThreadCount(4);
        return p;
    }();
    return pool;
}

} // namespace

AvatarImages &AvatarImages::shared()
{
    static AvatarImages *images = new AvatarImages; // lives with the process
    return *images;
}

void AvatarImages::request(const Agent &agent, QObject *context, Answer answer)
{
    QPointer<QObject> guard(context);
    QPointer<AvatarImages> self(this);
    // Whether the profile's own file exists is a look at the disk.
    QThreadPool::globalInstance()->start([self, guard, agent, answer = std::move(answer)]() mutable {
        const QString path = Avatars::pictureFile(agent.profile, agent.kind, agent.maestro);
        QMetaObject::invokeMethod(
            self.data(),
            [self, guard, path, answer = std::move(answer)]() mutable {
                if (self && guard)
                    self->deliver(path, guard.data(), std::move(answer));
            },
            Qt::QueuedConnection);
    });
}

void AvatarImages::requestFile(const QString &path, QObject *context, Answer answer)
{
    deliver(path, context, std::move(answer));
}

void AvatarImages::deliver(const QString &path, QObject *context, Answer answer)
{
    if (path.isEmpty()) {
        answer(QString(), QImage());
        return;
    }
    if (const auto found = m_pictures.constFind(path); found != m_pictures.constEnd()) {
        m_recent.removeOne(path);
        m_recent.append(path);
        answer(path, *found);
        return;
    }
    const bool started = m_loading.contains(path);
    m_loading[path].append({context, std::move(answer)});
    if (started)
        return;
    ++m_decodes;
    QPointer<AvatarImages> self(this);
    const int epoch = m_epochs.value(path);
    decoders()->start([self, path, epoch] {
        const QImage picture = Avatars::decode(path, side);
        QMetaObject::invokeMethod(
            self.data(),
            [self, path, picture, epoch] {
                if (!self)
                    return;
                // An unreadable file caches nothing: it is read again next time.
                if (!picture.isNull() && self->m_epochs.value(path) == epoch)
                    self->remember(path, picture);
                const QList<Waiter> waiters = self->m_loading.take(path);
                for (const Waiter &w : waiters)
                    if (w.context)
                        w.answer(path, picture);
            },
            Qt::QueuedConnection);
    });
}

void AvatarImages::remember(const QString &path, const QImage &picture)
{
    m_pictures.insert(path, picture);
    m_recent.removeOne(path);
    m_recent.append(path);
    while (m_recent.size() > capacity)
        m_pictures.remove(m_recent.takeFirst());
}

std::optional<QImage> AvatarImages::cached(const QString &path) const
{
    const auto found = m_pictures.constFind(path);
    if (found == m_pictures.constEnd())
        return std::nullopt;
    return *found;
}

void AvatarImages::drop(const QString &path)
{
    m_pictures.remove(path);
    m_recent.removeOne(path);
    ++m_epochs[path];
    Q_EMIT changed(path);
}
