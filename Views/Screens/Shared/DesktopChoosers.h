#pragma once

// The desktop's own choosers through the XDG desktop portal, with Qt's own
// where no portal answers. Both are awaited without a nested event loop, so
// the app keeps answering its agents while a chooser is open.

#include <QString>

#include <QCoroTask>

#include <optional>

namespace DesktopChoosers {

// One folder; none when the person closes the chooser.
QCoro::Task<std::optional<QString>> folder(QString title, QString acceptLabel);

// A file to save, proposing a name; Qt's own chooser offers `nameFilter`
// (such as "HTML (*.html)") and adds `suffix` to a name typed without it.
QCoro::Task<std::optional<QString>> saveFile(QString title, QString acceptLabel, QString proposedName,
                                             QString nameFilter, QString suffix);

} // namespace DesktopChoosers
