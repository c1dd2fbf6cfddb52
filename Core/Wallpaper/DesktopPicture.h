#pragma once

// The desktop's own wallpaper, read where each desktop keeps it: GNOME
// (and its relatives Cinnamon, Budgie, Unity, Pantheon) in the
// org.gnome.desktop.background settings (`picture-uri`, or
// `picture-uri-dark` while the desktop prefers dark), KDE Plasma in its
// desktop containment's settings file, Xfce in its xfconf file. Any other
// desktop, or a picture that is not a plain local file, gives none.
//
// find() reads files and runs gsettings: call it on a worker.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace DesktopPicture {

enum class Desktop { gnome, kde, xfce, other };

// From XDG_CURRENT_DESKTOP (a colon-separated list, any case).
Desktop desktopFrom(const QString &currentDesktop);

// A gsettings value as `gsettings get` prints it ('file:///a/b.jpg'),
// or a bare URI or path: the local file it names; none for an empty
// value or another scheme.
std::optional<QString> fromGSettingsValue(const QString &printed);
// The first "Image=" of a wallpaper section of
// plasma-org.kde.plasma.desktop-appletsrc (a file URI or a path). A
// wallpaper package (a folder) gives its largest picture under
// contents/images.
std::optional<QString> fromPlasmaConfig(const QString &text);
// The first "last-image" (or, from older Xfce, "image-path") of
// xfce4-desktop.xml.
std::optional<QString> fromXfceConfig(const QByteArray &xml);

// What find() needs from outside, replaceable in tests.
struct Sources
{
    QString currentDesktop;
    QString configHome; // ~/.config unless XDG_CONFIG_HOME says otherwise
    // Runs `gsettings get <schema> <key>` and gives what it printed.
    std::function<QString(const QString &schema, const QString &key)> gsettings;

    static Sources system();
};

// The picture file the desktop shows now; none when it cannot be told or
// the file does not exist.
std::optional<QString> find(const Sources &sources = Sources::system());

} // namespace DesktopPicture
