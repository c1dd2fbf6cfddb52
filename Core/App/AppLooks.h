#pragma once

#include "Store/StoreServices.h"

// What the store asks of the app's looks: the avatar pictures and their
// generation (Core/Avatars). The wallpaper and the demonstration answer
// here too once they are in the app; until then they do nothing.
class AppLooks final : public StoreLooks
{
public:
    static AppLooks &shared();

    void reloadWallpaper() override {}
    bool hasDemo() const override { return false; }
    void startDemo() override {}
    bool generatesAvatars() const override { return true; }
    QByteArray generateAvatar(const QString &prompt, const QString &codexCommand) override;
    QString avatarPrompt(const AgentProfile &profile) override;
    QString galleryAvatar(const QString &name) override;
    void dropAvatarCache(const QString &path) override;
};
