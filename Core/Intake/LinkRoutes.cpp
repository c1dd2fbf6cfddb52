#include "Intake/LinkRoutes.h"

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

void LinkRoutes::open(AppStore &store, const QUrl &url)
{
    Navigation &navigation = store.navigation();
    if (!UrlRoute::isOwnScheme(url))
        return;
    const QMap<QString, QString> query = UrlRoute::query(url);
    Q_EMIT store.raiseRequested();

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
            store.goHome();
            LinkIntake::of(store).setHomeDraftChoice(std::nullopt, std::nullopt);
            navigation.setHomeDraft(text);
            return;
        }
        // A link from outside never starts an agent by itself: one that asks
        // to send is checked like a sent request, then waits in the composer,
        // its project and agent chosen, for the user to read and send it.
        if (TextRules::trimmed(text).isEmpty()) {
            navigation.reportError(QStringLiteral("Falta o pedido."));
            return;
        }
        const QString name = TextRules::trimmed(query.value(QStringLiteral("projeto"))).toLower();
        const std::optional<Project> project = RequestIntake::chooseProject(store, name);
        if (!project) {
            navigation.reportError(QStringLiteral("Não achei o projeto \"") + name + QStringLiteral("\"."));
            return;
        }
        const QString agent = TextRules::trimmed(query.value(QStringLiteral("agente")));
        std::optional<QUuid> profileID;
        if (!agent.isEmpty() && agent.toLower() != QLatin1String("maestro")) {
            const std::optional<AgentProfile> profile = ProfileMatch::resolve(store.catalog().profiles(), agent);
            if (!profile) {
                navigation.reportError(QStringLiteral("Não conheço o agente \"") + agent + QStringLiteral("\"."));
                return;
            }
            profileID = profile->id;
        }
        store.goHome();
        // The choice first: the composer takes the draft as soon as its
        // text arrives.
        LinkIntake::of(store).setHomeDraftChoice(project->id, profileID);
        navigation.setHomeDraft(text);
    } else if (route == QLatin1String("abrir") || route == QLatin1String("open")) {
        const QString prefix = firstOf(query, "tarefa", "task").toLower();
        if (prefix.size() < minimumIdPrefix)
            return;
        for (const TaskItem &t : store.tasks()) {
            if (t.archived)
                continue;
            if (t.id.toString(QUuid::WithoutBraces).toLower().startsWith(prefix)) {
                store.open(t.id);
                return;
            }
        }
    } else if (route == QLatin1String("navegador") || route == QLatin1String("browser")) {
        std::optional<QUrl> address;
        if (query.contains(QStringLiteral("url"))) {
            const LinkAddress::Result resolved = LinkAddress::resolve(query.value(QStringLiteral("url")));
            if (resolved.refused) {
                navigation.reportError(QStringLiteral("Esse link pediu pra abrir um endereço que não é da web. "
                                               "O Varnel só abre endereços http e https vindos de links; "
                                               "se confiar nele, abra o endereço você mesmo."));
                return;
            }
            if (!resolved.url.isEmpty())
                address = resolved.url;
        }
        // Without a browser in this app, the link only brings the window
        // forward.
        if (const auto &show = LinkIntake::of(store).showBrowser)
            show(address);
    } else if (route == QLatin1String("custos") || route == QLatin1String("costs")) {
        navigation.setShowingCosts(true);
    } else if (route == QLatin1String("resumo") || route == QLatin1String("today")) {
        navigation.setShowingDaily(true);
    }
    // Any other route only brings the window forward.
}
