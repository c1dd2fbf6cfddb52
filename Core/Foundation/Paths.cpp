#include "Foundation/Paths.h"

#include "Foundation/PrivateFiles.h"

#include <QDir>

namespace {

QString under(const QString &name)
{
    return Paths::root() + QLatin1Char('/') + name;
}

} // namespace

QString Paths::resolveRoot(const QByteArray &varnelHome, const QString &home, const QString &currentFolder)
{
    QString value = QString::fromLocal8Bit(varnelHome);
    if (value.isEmpty())
        return QDir::cleanPath(home + QStringLiteral("/.varnel"));
    if (value == QLatin1String("~"))
        value = home;
    else if (value.startsWith(QLatin1String("~/")))
        value = home + value.mid(1);
    if (!QDir::isAbsolutePath(value))
        value = currentFolder + QLatin1Char('/') + value;
    return QDir::cleanPath(value);
}

QString Paths::root()
{
    static const QString value =
        resolveRoot(qgetenv("VARNEL_HOME"), QDir::homePath(), QDir::currentPath());
    return value;
}

QString Paths::state() { return under(QStringLiteral("state.json")); }
QString Paths::events() { return under(QStringLiteral("events")); }
QString Paths::indexes() { return under(QStringLiteral("index")); }
QString Paths::worktrees() { return under(QStringLiteral("worktrees")); }
QString Paths::hookScript() { return under(QStringLiteral("hook.sh")); }
QString Paths::rpc() { return under(QStringLiteral("rpc")); }
QString Paths::bin() { return under(QStringLiteral("bin")); }
QString Paths::maestros() { return under(QStringLiteral("maestro")); }
QString Paths::approvals() { return under(QStringLiteral("approvals")); }

void Paths::ensure()
{
    for (const QString &folder : {root(), events(), indexes(), worktrees(), rpc(), bin(), maestros(), approvals()})
        PrivateFiles::makeFolder(folder);
}
