#pragma once

#include "Store/StoreServices.h"

// What the store asks of the app's looks: the avatar pictures and their
// generation (Core/Avatars), and the wallpaper's reload.
class AppLooks final : public StoreLooks
{
public:
    static AppLooks &shared();

    void reloadWallpaper() override {}
    bool generatesAvatars() const override { return true; }
    QByteArray generateAvatar(const QString &prompt, const QString &codexCommand) override;
    QString avatarPrompt(const AgentProfile &profile) override;
    QString galleryAvatar(const QString &name) override;
    void dropAvatarCache(const QString &path) override;
};
