/*
 * Forwards the store's avatar requests to the avatar code through one shared object without state,
 * built on the first call to `shared()`; dropped paths go to the image cache instead.
 */
#include "App/AppLooks.h"

#include "Avatars/AvatarImages.h"
#include "Avatars/Avatars.h"

AppLooks &AppLooks::shared()
{
    static AppLooks looks;
    return looks;
}

QByteArray AppLooks::generateAvatar(const QString &prompt, const QString &codexCommand)
{
    return Avatars::generate(prompt, codexCommand);
}

QString AppLooks::avatarPrompt(const AgentProfile &profile)
{
    return Avatars::prompt(profile);
}

QString AppLooks::galleryAvatar(const QString &name)
{
    return Avatars::galleryFile(name);
}

void AppLooks::dropAvatarCache(const QString &path)
{
    AvatarImages::shared().drop(path);
}
