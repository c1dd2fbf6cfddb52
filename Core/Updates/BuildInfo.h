#pragma once

// What a build of the app says about itself: compiled in, and written as
// build-info.json at the root of an installed tree, where it also marks the
// folder as a Varnel install the updater may replace.

#include <QByteArray>
#include <QString>

#include <optional>

struct BuildInfo
{
    // The app's id; an install tree is replaced only when its file carries
    // this same id.
    QString id;
    // The version shown to the person.
    QString version;
    // The number releases are compared by.
    qint64 build = 0;
    QString commit;
    // "self": the tree replaces itself; anything else: only announce.
    QString updates;

    // This build's own values.
    static BuildInfo compiled();

    // The file's values; none when it is not a JSON object with a text `id`
    // and an integer `build` (the other keys are optional texts).
    static std::optional<BuildInfo> decode(const QByteArray &bytes);
    // Reads `build-info.json` inside the folder; none when it is missing,
    // a link, or does not decode.
    static std::optional<BuildInfo> readTree(const QString &folder);
    QByteArray encode() const;

    static constexpr const char *fileName = "build-info.json";

    bool selfUpdating() const { return updates == QLatin1String("self"); }
};
