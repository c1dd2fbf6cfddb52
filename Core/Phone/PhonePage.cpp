#include "Phone/PhonePage.h"

#include <QFile>

namespace PhonePage {

const QString &html()
{
    // A resource compiled into the app: read once, never from the disk.
    static const QString text = [] {
        QFile file(QStringLiteral(":/Phone/page/phone.html"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}

} // namespace PhonePage
