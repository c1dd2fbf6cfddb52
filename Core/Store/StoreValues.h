#pragma once

// Small values the store keeps for screens and services: the pair of tasks
// being compared, the ask-about-a-tab request, avatar moments, the toast
// queue and the wallpaper picture.

#include "Store/LiveRecords.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QUuid>
#include <QVariant>

#include <optional>

struct ComparePair
{
    Q_GADGET
    Q_PROPERTY(QString a READ aText)
    Q_PROPERTY(QString b READ bText)

public:
    QUuid a;
    QUuid b;

    QString aText() const { return a.toString(QUuid::WithoutBraces).toUpper(); }
    QString bText() const { return b.toString(QUuid::WithoutBraces).toUpper(); }

    friend bool operator==(const ComparePair &, const ComparePair &) = default;
};

struct AskAbout
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString tabID READ tabIDText)
    Q_PROPERTY(QVariant taskID READ taskIDValue)

public:
    QUuid id;
    QUuid tabID;
    std::optional<QUuid> taskID;

    QString idText() const { return id.toString(QUuid::WithoutBraces).toUpper(); }
    QString tabIDText() const { return tabID.toString(QUuid::WithoutBraces).toUpper(); }
    QVariant taskIDValue() const
    {
        return taskID ? QVariant(taskID->toString(QUuid::WithoutBraces).toUpper()) : QVariant();
    }

    friend bool operator==(const AskAbout &, const AskAbout &) = default;
};

struct AvatarMoment
{
    Q_GADGET
    Q_PROPERTY(QString kind READ kindName)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QDateTime date MEMBER date)

public:
    enum class Kind { celebrate, droop };

    Kind kind = Kind::celebrate;
    QUuid id;
    QDateTime date;

    static AvatarMoment make(Kind kind, const QDateTime &now)
    {
        return AvatarMoment{kind, QUuid::createUuid(), now};
    }

    QString kindName() const
    {
        return kind == Kind::celebrate ? QStringLiteral("celebrate") : QStringLiteral("droop");
    }
    QString idText() const { return id.toString(QUuid::WithoutBraces).toUpper(); }

    friend bool operator==(const AvatarMoment &, const AvatarMoment &) = default;
};

// One toast on screen: the flash it shows and when it goes away.
struct Toast
{
    Q_GADGET
    Q_PROPERTY(IslandFlash flash MEMBER flash)
    Q_PROPERTY(QDateTime deadline MEMBER deadline)

public:
    IslandFlash flash;
    QDateTime deadline;

    friend bool operator==(const Toast &, const Toast &) = default;
};

struct ToastQueue
{
    Q_GADGET
    Q_PROPERTY(QVariantList items READ itemsValue)
    Q_PROPERTY(QVariant pausedAt READ pausedAtValue)

public:
    QList<Toast> items;
    std::optional<QDateTime> pausedAt;

    // Replaces a toast of the same task and text, lives 4.5 seconds (7 for a
    // blocked flash that is not a comment) from now or from the pause, and
    // keeps the last five.
    void push(const IslandFlash &flash, const QDateTime &now);

    QVariantList itemsValue() const;
    QVariant pausedAtValue() const { return pausedAt ? QVariant(*pausedAt) : QVariant(); }

    friend bool operator==(const ToastQueue &, const ToastQueue &) = default;
};

// The wallpaper picture shown now. Two pictures are the same only when they
// are the very same image object (not when their pixels match).
struct WallpaperPicture
{
    QImage image;

    friend bool operator==(const WallpaperPicture &l, const WallpaperPicture &r)
    {
        return l.image.cacheKey() == r.image.cacheKey();
    }
};

QVariant toQmlImpl(const WallpaperPicture &picture);

Q_DECLARE_METATYPE(ComparePair)
Q_DECLARE_METATYPE(AskAbout)
Q_DECLARE_METATYPE(AvatarMoment)
Q_DECLARE_METATYPE(Toast)
Q_DECLARE_METATYPE(ToastQueue)
