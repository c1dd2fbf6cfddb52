#pragma once

// One row per agent profile, in the store's order, with what its card on
// the agents-and-accounts screen shows: identity, subtitle, the Maestro
// mark, the three fact chips, the strengths line, the plan-usage message
// and the avatar's state. The card's actions (make it the Maestro, the
// avatar menu) go to the store from here. Beside it, the avatar gallery the
// card's menu offers.

#include "Model/UsageInfo.h"
#include "Shared/StoreListModel.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppStore;

class AgentCardsModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role {
        IdRole = Qt::UserRole,
        NameRole,
        SubtitleRole,
        KindRole,
        IsMaestroRole,
        EnabledRole,
        CommandRole,
        BusyTextRole,
        BusyRole,
        AutonomyTextRole,
        AutonomySymbolRole,
        StrengthsRole,
        FolderTipRole,
        OffersMaestroRole,
        UsageMessageRole,
        GeneratingRole,
        AvatarRole,
        HasShortPaceRole,
        ShortPaceRole,
        HasWeekPaceRole,
        WeekPaceRole,
        AvatarLabelRole, // the avatar button's name, the agent's own
    };
    Q_ENUM(Role)

    struct Row
    {
        QUuid id;
        QString name;
        QString subtitle;
        QString kind;
        bool isMaestro = false;
        bool enabled = true;
        QString command;
        QString busyText;
        bool busy = false;
        QString autonomyText;
        QString autonomySymbol;
        QString strengths;
        QString folderTip;
        bool offersMaestro = false;
        QString usageMessage;
        bool generating = false;
        QString avatar;
        std::optional<UsagePace> shortPace;
        std::optional<UsagePace> weekPace;
        bool operator==(const Row &) const = default;
    };

    explicit AgentCardsModel(QObject *parent = nullptr); // follows AppStore::shared()
    explicit AgentCardsModel(AppStore *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The stored profile of this id, as a value for the editor (none when
    // it is gone).
    Q_INVOKABLE QVariant profile(const QString &id) const;
    // The address of the profile's own picture; empty when it has none.
    Q_INVOKABLE QString avatarOf(const QString &id) const;
    // What the avatar button of the card of the agent `name` is called:
    // each card's its own, while a picture is being made too.
    static QString avatarLabel(const QString &name, bool generating);
    Q_INVOKABLE void makeMaestro(const QString &id);
    Q_INVOKABLE void useGallery(const QString &file, const QString &id);
    Q_INVOKABLE void generateAvatar(const QString &id);
    Q_INVOKABLE void resetAvatar(const QString &id);

private:
    void sync();
    // Looks for the profiles' own pictures off the window's thread; the
    // rows follow when it ends.
    void findAvatars();

    QPointer<AppStore> m_store;
    QList<Row> m_rows;
    QSet<QUuid> m_withAvatar;
    int m_avatarSearch = 0;
};

// The gallery pictures the avatar menu offers, in their fixed order: the
// file name, the title, and the picture's address when this build ships it
// (else the entry is offered by its title alone).
class AvatarGalleryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { FileRole = Qt::UserRole, TitleRole, PictureRole };
    Q_ENUM(Role)

    explicit AvatarGalleryModel(QObject *parent = nullptr); // AppStore::shared()'s gallery
    explicit AvatarGalleryModel(AppStore *store, QObject *parent = nullptr);

    // nota "Nota", metronomo "Metrônomo", mascara "Máscara", holofote
    // "Holofote", claquete "Claquete", batuta "Batuta".
    static QList<std::pair<QString, QString>> entries();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringList m_pictures;
};
