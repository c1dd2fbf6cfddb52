// Links of the app's own scheme, opened from outside the window (a browser,
// another program, a second start of the app).

#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include "Intake/LinkAddress.h"
#include "Intake/LinkIntake.h"
#include "Intake/RequestIntake.h"
#include "Intake/UrlRoute.h"
#include "Model/ProfileMatch.h"
#include "Model/TextRules.h"

#include <QRegularExpression>

namespace {

// A lower-case id prefix needs at least this many characters to name a task.
constexpr qsizetype minimumIdPrefix = 3;

QString firstOf(const QMap<QString, QString> &query, const char *name, const char *alias)
{
    const QString key = QLatin1String(name);
    return query.contains(key) ? query.value(key) : query.value(QLatin1String(alias));
}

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
        const QString text = firstOf(query, "pedido", "prompt");
        const bool send = query.value(QStringLiteral("enviar")) == QLatin1String("1")
            || query.value(QStringLiteral("send")) == QLatin1String("1");
        if (!send) {
            goHome();
            LinkIntake::of(*this).setHomeDraftChoice(std::nullopt, std::nullopt);
            m_navigation->setHomeDraft(text);
            return;
        }
        // A link from outside never starts an agent by itself: one that asks
        // to send is checked like a sent request, then waits in the composer,
        // its project and agent chosen, for the user to read and send it.
        if (TextRules::trimmed(text).isEmpty()) {
            m_navigation->reportError(QStringLiteral("Falta o pedido."));
            return;
        }
        const QString name = TextRules::trimmed(query.value(QStringLiteral("projeto"))).toLower();
        const std::optional<Project> project = RequestIntake::chooseProject(*this, name);
        if (!project) {
            m_navigation->reportError(QStringLiteral("Não achei o projeto \"") + name + QStringLiteral("\"."));
            return;
        }
        const QString agent = TextRules::trimmed(query.value(QStringLiteral("agente")));
        std::optional<QUuid> profileID;
        if (!agent.isEmpty() && agent.toLower() != QLatin1String("maestro")) {
            const std::optional<AgentProfile> profile = ProfileMatch::resolve(m_profiles, agent);
            if (!profile) {
                m_navigation->reportError(QStringLiteral("Não conheço o agente \"") + agent + QStringLiteral("\"."));
                return;
            }
            profileID = profile->id;
        }
        goHome();
        // The choice first: the composer takes the draft as soon as its
        // text arrives.
        LinkIntake::of(*this).setHomeDraftChoice(project->id, profileID);
        m_navigation->setHomeDraft(text);
    } else if (route == QLatin1String("abrir") || route == QLatin1String("open")) {
        const QString prefix = firstOf(query, "tarefa", "task").toLower();
        if (prefix.size() < minimumIdPrefix)
            return;
        for (const TaskItem &t : tasks()) {
            if (t.archived)
                continue;
            if (t.id.toString(QUuid::WithoutBraces).toLower().startsWith(prefix)) {
                open(t.id);
                return;
            }
        }
    } else if (route == QLatin1String("navegador") || route == QLatin1String("browser")) {
        std::optional<QUrl> address;
        if (query.contains(QStringLiteral("url"))) {
            const LinkAddress::Result resolved = LinkAddress::resolve(query.value(QStringLiteral("url")));
            if (resolved.refused) {
                m_navigation->reportError(QStringLiteral("Esse link pediu pra abrir um endereço que não é da web. "
                                               "O Varnel só abre endereços http e https vindos de links; "
                                               "se confiar nele, abra o endereço você mesmo."));
                return;
            }
            if (!resolved.url.isEmpty())
                address = resolved.url;
        }
        // Without a browser in this app, the link only brings the window
        // forward.
        if (const auto &show = LinkIntake::of(*this).showBrowser)
            show(address);
    } else if (route == QLatin1String("custos") || route == QLatin1String("costs")) {
        m_navigation->setShowingCosts(true);
    } else if (route == QLatin1String("resumo") || route == QLatin1String("today")) {
        m_navigation->setShowingDaily(true);
    }
    // Any other route only brings the window forward.
}
