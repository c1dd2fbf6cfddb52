// Links of the app's own scheme, opened from outside the window (a browser,
// another program, a second start of the app).

#include "Store/AppStore.h"

#include "Intake/UrlRoute.h"

#include <QRegularExpression>

namespace {

// A lower-case id prefix needs at least this many characters to name a task.
constexpr qsizetype minimumIdPrefix = 3;

} // namespace

void AppStore::handleURL(const QUrl &url)
{
    if (!UrlRoute::isOwnScheme(url))
        return;
    const QMap<QString, QString> query = UrlRoute::query(url);
    Q_EMIT raiseRequested();

    const QString route = UrlRoute::key(url);
    // The route comes from outside: only a plain word reaches the log.
    static const QRegularExpression plainWord(QStringLiteral("^[a-z0-9-]{1,40}$"));
    qInfo("Opening a varnel link, route \"%s\"",
          plainWord.match(route).hasMatch() ? qPrintable(route) : "(other)");

    if (route == QLatin1String("novo") || route == QLatin1String("new")) {
        // A link from outside only ever drafts: even when it asks to send
        // ("enviar=1"), the user reads the request and sends it. A page the
        // user happens to open must not start an agent in a project.
        const QString text = query.contains(QStringLiteral("pedido")) ? query.value(QStringLiteral("pedido"))
                                                                     : query.value(QStringLiteral("prompt"));
        goHome();
        setHomeDraft(text);
    } else if (route == QLatin1String("abrir") || route == QLatin1String("open")) {
        const QString prefix = (query.contains(QStringLiteral("tarefa")) ? query.value(QStringLiteral("tarefa"))
                                                                         : query.value(QStringLiteral("task")))
                                   .toLower();
        if (prefix.size() < minimumIdPrefix)
            return;
        for (const TaskItem &t : m_tasks) {
            if (t.archived)
                continue;
            if (t.id.toString(QUuid::WithoutBraces).toLower().startsWith(prefix)) {
                open(t.id);
                return;
            }
        }
    } else if (route == QLatin1String("custos") || route == QLatin1String("costs")) {
        setShowingCosts(true);
    } else if (route == QLatin1String("resumo") || route == QLatin1String("today")) {
        setShowingDaily(true);
    }
    // "navegador"/"browser" waits for the task browser; any other route only
    // brings the window forward.
}
