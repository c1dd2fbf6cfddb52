#pragma once

// Files dropped onto the app become text: their paths, quoted for a shell
// where a character would change what the shell makes of them, typed into a
// task's terminal or handed to the home composer.

#include <QString>
#include <QStringList>

namespace FileDrop {

// The paths in the order given, joined by one blank. A path with white
// space, a line break or one of the shell's special characters
// ' " ` $ \ ! & ; | < > ( ) * ? [ ] { } # ~ is wrapped in single quotes (a
// single quote inside written as '\''); a path holding a control character
// (a line break, a tab, an escape) is written as $'...' with each such
// character as a \xHH escape, so the typed text never holds a key that would
// send the request; any other path is used as it is.
QString text(const QStringList &paths);

// The draft with the attachment text added: the attachment alone for an
// empty draft, else after one blank unless the draft already ends in a
// blank or a line break.
QString appending(const QString &attachment, const QString &draft);

// The confirmation for a number of files: "Arquivo anexado" for one,
// "<n> arquivos anexados" otherwise.
QString notice(qsizetype count);

} // namespace FileDrop
