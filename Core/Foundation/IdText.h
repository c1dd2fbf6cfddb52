#pragma once

// An id as the app writes it in text: upper-case hexadecimal in the
// 8-4-4-4-12 form, without braces. The state file, QML and the payloads the
// app hands to agents all name tasks and records this way, so the text is
// made in one place.

#include <QString>
#include <QUuid>

namespace IdText {

// The id's text; the null id gives the all-zero text.
inline QString of(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The id a text names, in either case, with or without braces and with
// spaces around it; the null id when the text names none.
inline QUuid from(const QString &text)
{
    return QUuid::fromString(text.trimmed());
}

} // namespace IdText
