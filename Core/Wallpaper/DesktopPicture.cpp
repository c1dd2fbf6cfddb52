/*
 * Finds the picture file that the user's desktop shows as its wallpaper. The session's desktop
 * name picks one source: the gsettings tool, Plasma's config file or Xfce's XML file. Each source
 * has its own parser, and they share localPath, which turns a URI or path into a clean local path
 * or nothing. The find function takes its inputs through Sources, so the environment and the
 * gsettings call can be replaced, and it checks at the end that the file exists.
 */
#include "Wallpaper/DesktopPicture.h"

#include "Foundation/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

namespace DesktopPicture {

namespace {

// A file URI or an absolute path, as a local path.
std::optional<QString> localPath(QString value)
{
    value = value.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    // Plain paths return before the URL parsing, so a "%" or "#" in a file name stays literal.
    if (value.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(value);
    const QUrl url(value);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    return path.isEmpty() ? std::nullopt : std::optional<QString>(QDir::cleanPath(path));
}

// The largest picture of a Plasma wallpaper package, by its pixel count.
std::optional<QString> fromPackage(const QString &folder)
{
    QDir images(folder + QStringLiteral("/contents/images"));
    std::optional<QString> best;
    qint64 bestArea = -1;
    for (const QFileInfo &file : images.entryInfoList(QDir::Files, QDir::Name)) {
        const QSize size = QImageReader(file.filePath()).size();
        // Widened before multiplying, so a huge picture cannot overflow int.
        const qint64 area = qint64(size.width()) * size.height();
        // An unreadable file has the size -1 by -1, whose area of 1 would beat the starting -1;
        // the validity test keeps it out. On equal areas the first by name stays.
        if (size.isValid() && area > bestArea) {
            bestArea = area;
            best = file.filePath();
        }
    }
    return best;
}

} // namespace

Desktop desktopFrom(const QString &currentDesktop)
{
    // The value is a colon-separated list and the first known part wins: "ubuntu:GNOME" is settled
    // by "ubuntu", while an unknown part is passed over.
    for (const QString &part : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed().toLower();
        if (name == QLatin1String("kde"))
            return Desktop::kde;
        if (name == QLatin1String("xfce"))
            return Desktop::xfce;
        if (name == QLatin1String("gnome") || name == QLatin1String("x-cinnamon") || name == QLatin1String("cinnamon")
            || name == QLatin1String("budgie") || name == QLatin1String("unity") || name == QLatin1String("pantheon")
            || name == QLatin1String("ubuntu"))
            return Desktop::gnome;
    }
    return Desktop::other;
}

std::optional<QString> fromGSettingsValue(const QString &printed)
{
    QString value = printed.trimmed();
    // gsettings prints strings in single quotes. The size test keeps a lone quote from counting as
    // both the opening and the closing one.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return localPath(value);
}

std::optional<QString> fromPlasmaConfig(const QString &text)
{
    bool inWallpaper = false;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Group headers nest, as in "[Containments][1][Wallpaper][org.kde.image][General]", so
            // the part may stand anywhere in the line. Every header sets the flag anew, which ends
            // the previous group.
            inWallpaper = line.contains(QLatin1String("[Wallpaper]"));
            continue;
        }
        if (!inWallpaper || !line.startsWith(QLatin1String("Image=")))
            continue;
        std::optional<QString> path = localPath(line.mid(6));
        // An unusable value does not end the search; a later wallpaper group may still give a
        // path.
        if (!path)
            continue;
        // Image may name a package folder instead of a file. A package without a readable picture
        // leaves the path empty, and the loop goes on.
        if (QFileInfo(*path).isDir())
            path = fromPackage(*path);
        if (path)
            return path;
    }
    return std::nullopt;
}

std::optional<QString> fromXfceConfig(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    // Malformed XML also ends this loop, since the reader reports the end after an error; a match
    // found before that point has already been returned.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("property"))
            continue;
        // Kept in a local because the name below is a view into its strings.
        const auto attributes = reader.attributes();
        const auto name = attributes.value(QLatin1String("name"));
        if (name != QLatin1String("last-image") && name != QLatin1String("image-path"))
            continue;
        // A property with an empty or non-local value is skipped in favour of the next one.
        if (auto path = localPath(attributes.value(QLatin1String("value")).toString()))
            return path;
    }
    return std::nullopt;
}

Sources Sources::system()
{
    Sources sources;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    sources.currentDesktop = env.value(QStringLiteral("XDG_CURRENT_DESKTOP"));
    sources.configHome = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    // Covers both an unset and an empty variable.
    if (sources.configHome.isEmpty())
        sources.configHome = QDir::homePath() + QStringLiteral("/.config");
    // Captures nothing, so it may outlive this function. Each failure comes back as an empty
    // string, which fromGSettingsValue turns into no path.
    sources.gsettings = [](const QString &schema, const QString &key) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
        if (program.isEmpty())
            return QString();
        try {
            const ProcessRunner::Output out =
                ProcessRunner::run(program, {QStringLiteral("get"), schema, key}, std::nullopt, std::nullopt, 5.0);
            return out.status == 0 ? QString::fromUtf8(out.out) : QString();
        } catch (...) {
            return QString();
        }
    };
    return sources;
}

std::optional<QString> find(const Sources &sources)
{
    std::optional<QString> path;
    switch (desktopFrom(sources.currentDesktop)) {
    case Desktop::gnome: {
        if (!sources.gsettings)
            break;
        const QString scheme =
            sources.gsettings(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"));
        // Searched for rather than compared, because the printed value still has its quotes.
        if (scheme.contains(QLatin1String("prefer-dark")))
            path = fromGSettingsValue(
                sources.gsettings(QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri-dark")));
        // Reached for a light scheme, and for a dark one whose own key gave no usable path.
        if (!path)
            path = fromGSettingsValue(
                sources.gsettings(QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri")));
        break;
    }
    case Desktop::kde: {
        QFile file(sources.configHome + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc"));
        // A config file that cannot be opened leaves the path empty, the same as one without a
        // wallpaper.
        if (file.open(QIODevice::ReadOnly))
            path = fromPlasmaConfig(QString::fromUtf8(file.readAll()));
        break;
    }
    case Desktop::xfce: {
        QFile file(sources.configHome + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml"));
        if (file.open(QIODevice::ReadOnly))
            path = fromXfceConfig(file.readAll());
        break;
    }
    case Desktop::other:
        break;
    }
    // Settings can name a picture that has since been deleted, so whichever source gave the path,
    // it must be an existing file now.
    if (path && QFileInfo(*path).isFile())
        return path;
    return std::nullopt;
}

} // namespace DesktopPicture
