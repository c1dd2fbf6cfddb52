/*
 * Answers the text commands that reach the app through the bridge, each with a CommandReply
 * holding a success flag and Portuguese text. handle() turns the caller into a Context (origin,
 * calling task, its maestro, its project), resumedAnswer() settles requests delivered again, and
 * dispatch() picks the handler by command name. resolveTask() and visible() use that Context to
 * keep an agent's lookups inside its own project. Tasks and projects live in the shared AppStore,
 * while the helpers in CommandServices may be null and are tested before use. Handlers that spawn
 * a task, add a plan note or add to the memory report success only after saveConfirmed(). Store
 * contents can change across a co_await, so coroutines work on copies and ids.
 */
#include "Channels/BridgeCommands.h"

#include "Attention/HookEvents.h"
#include "Foundation/ShortId.h"
#include "Git/Git.h"
#include "Git/GitError.h"
#include "Git/TaskCopyCheck.h"
#include "Lifecycle/BrokenCopies.h"
#include "Lifecycle/TaskRequests.h"
#include "Model/ProfileMatch.h"
#include "Model/TextRules.h"
#include "Model/TokenText.h"
#include "Steps/Transcript.h"
#include "Usage/ClaudeHome.h"
#include "Store/AppStore.h"
#include "Store/StatusChanges.h"
#include "Terminal/Terminals.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <QTimer>

#include <QCoroTimer>

#include <cmath>

namespace {

// Counted in QString code units, not in bytes or lines.
constexpr int kDiffMax = 12000;

// Given by spawn() in two cases: the context has no project, or its project id is not in the
// store.
const QString kNoProjectSpawn =
    QStringLiteral("Não sei de qual projeto é essa tarefa. Rode o comando de dentro do terminal do maestro.");

// Keeps a missing argument apart from an empty one: an absent key or a value of another type gives
// nullopt, while "" comes back as an empty string. Numbers are not converted, so an id sent as the
// JSON number 1234 counts as missing.
std::optional<QString> textArg(const QJsonObject &args, const char *key)
{
    const QJsonValue value = args.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// A text argument trimmed; blank counts as missing.
std::optional<QString> trimmedArg(const QJsonObject &args, const char *key)
{
    const std::optional<QString> text = textArg(args, key);
    if (!text)
        return std::nullopt;
    const QString trimmed = TextRules::trimmed(*text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Blank lines are dropped before counting, so a count of 15 means 15 lines with content. With 20
// such lines the start is 20 - 15 = 5 and the last 15 stay; with 4 lines the start is held at 0
// and all of them stay.
QString lastNonEmptyLines(const QString &text, int count)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Trimming serves the test only; the line itself is kept with its indentation.
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(QLatin1Char('\n'));
}

// The answer when a change was made in the app but could not be written to
// disk: it stays in the app and goes to disk with the next save that works,
// so asking again would only repeat it; it is lost if the app ends first.
QString notSavedReply(const QString &done)
{
    return done
        + QStringLiteral(", mas ainda não consegui gravar no disco (o Varnel mostrou o motivo). A mudança ficou no "
                         "Varnel e vai pro disco na próxima gravação que der certo: não "
                         "peça de novo. Se o Varnel fechar antes disso, ela se perde.");
}

} // namespace

BridgeCommands::BridgeCommands(AppStore &store, CommandServices services)
    : m_store(store), m_services(services)
{
}

// Lookup without a project limit: the App origin makes visible() accept tasks of any project. Code
// acting for an agent needs the overload that takes the agent's own context.
std::optional<TaskItem> BridgeCommands::resolveTask(const std::optional<QString> &text) const
{
    Context everything;
    everything.origin = Origin::App;
    return resolveTask(text, everything);
}

// The project rule for lookups by id. An agent's context must have a project equal to the task's;
// with no project set, the agent sees nothing, since an unset project is never treated as a match.
bool BridgeCommands::visible(const TaskItem &task, const Context &context)
{
    if (context.origin == Origin::App)
        return true;
    return context.project && task.projectID == *context.project;
}

// Finds a task by the start of its id, whatever the letter case. When several ids share the
// prefix, the first one in store order wins, so a caller needs more characters to tell them apart.
// Archived tasks are not found this way.
std::optional<TaskItem> BridgeCommands::resolveTask(const std::optional<QString> &text, const Context &context) const
{
    if (!text)
        return std::nullopt;
    // The id is compared in lower case and without braces, but with its dashes: a prefix longer
    // than the first eight characters must include the dash, as in "3f2a91c0-7b".
    const QString prefix = text->toLower().trimmed();
    // An empty prefix would match the first visible task, because startsWith("") is true, and one
    // or two characters would pick a task almost by chance.
    if (prefix.size() < 3)
        return std::nullopt;
    // Tasks the caller may not see are skipped, not refused afterwards: a
    // short prefix then finds the caller's own task, and the reply never
    // tells that another project has a task with that id.
    for (const TaskItem &task : m_store.tasks()) {
        if (!task.archived && visible(task, context)
            && task.id.toString(QUuid::WithoutBraces).toLower().startsWith(prefix))
            return task;
    }
    return std::nullopt;
}

std::optional<AgentProfile> BridgeCommands::resolveProfile(const QString &name) const
{
    return ProfileMatch::resolve(m_store.catalog().profiles(), name);
}

// Takes the raw JSON value, not a string, so that the reply can quote what was sent even when it
// was no valid id: 42 is shown as 42 and true as true. Seventeen significant digits are enough to
// tell any two doubles apart. Null, a missing value, an array or an object leaves the quotes
// empty.
QString BridgeCommands::notFound(const QJsonValue &id)
{
    QString shown;
    if (id.isString())
        shown = id.toString();
    else if (id.isDouble())
        shown = QString::number(id.toDouble(), 'g', 17);
    else if (id.isBool())
        shown = id.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("Não achei a tarefa \"%1\". Veja os ids com: varnel tasks").arg(shown);
}

// Builds the one-line summary shared by tasks() and read(). Tokens and test results appear only
// when known, so the number of fields varies from line to line. The step count comes from
// ownTurns(), but the test result comes from the last entry of turns.
QString BridgeCommands::taskLine(const TaskItem &task) const
{
    QString line = shortTaskId(task.id) + QStringLiteral(" · ") + statusLabel(task.status) + QStringLiteral(" · ")
        + m_store.agentName(task) + QStringLiteral(" · ") + QString::number(task.ownTurns().size())
        + QStringLiteral(" passo(s)");
    if (task.tokens)
        line += QStringLiteral(" · ") + tokenText(*task.tokens);
    // The isEmpty() test must stay first, since last() on an empty list is undefined.
    if (!task.turns.isEmpty() && task.turns.last().tests)
        line += task.turns.last().tests->passed ? QStringLiteral(" · testes ok") : QStringLiteral(" · testes falhando");
    return line + QStringLiteral(" · ") + task.title;
}

// Lists the enabled profiles; spawn() also appends it when it does not know the agent's name. The
// running figure is activeCount() alone, without the spawns still being made, so it can be lower
// than the one spawn() checks against the limit.
QString BridgeCommands::rosterText() const
{
    QStringList lines;
    for (const AgentProfile &profile : m_store.catalog().profiles()) {
        if (!profile.enabled)
            continue;
        QString line = QStringLiteral("- ") + profile.name + QStringLiteral(" (") + profile.briefSummary()
            + QStringLiteral(")");
        if (!profile.strengths.isEmpty())
            line += QStringLiteral(" · bom em: ") + profile.strengths;
        line += QStringLiteral(" · %1/%2 tarefas rodando").arg(m_store.activeCount(profile.id)).arg(profile.maxParallel);
        // The contains() test keeps a profile without usage data from being described by a
        // default-built UsageInfo. usageText() may still have nothing to show, and then the field
        // is left out.
        if (m_store.live().usage().contains(profile.id)) {
            if (const auto text = usageText(m_store.live().usage().value(profile.id)))
                line += QStringLiteral(" · limite do plano usado: ") + *text;
        }
        if (profile.autonomy == Autonomy::edits)
            line += QStringLiteral(" · edita sem pedir permissão");
        lines.append(line);
    }
    if (lines.isEmpty())
        return QStringLiteral("Nenhum agente cadastrado. Peça pro usuário abrir \"Agentes e contas\" no Varnel.");
    return lines.join(QLatin1Char('\n'));
}

// The parameters are taken by value because they live on in the coroutine's frame; references to
// the caller's temporaries could dangle after the first suspension. The context is completed
// before anything runs, since the handlers rely on its project and maestro for their checks.
QCoro::Task<CommandReply> BridgeCommands::handle(QString command, QJsonObject args, std::optional<QUuid> caller,
                                                 Origin origin, BridgeCall call)
{
    Context context;
    context.origin = origin;
    context.call = std::move(call);
    if (caller)
        context.callerTask = m_store.task(*caller);
    // A request from a task the store no longer knows (removed while the
    // request waited) must not fall back to the window's project: that may
    // be another project's tasks.
    if (caller && !context.callerTask)
        co_return CommandReply{false, QStringLiteral("Não achei a tarefa que fez este pedido no Varnel, então não fiz nada.")};
    // For a maestro this is its own id, for a team member its parent, and for a task without a
    // parent it stays unset. tasks() lists that maestro's children, and spawn() hands the id on
    // with the new task.
    if (context.callerTask) {
        context.maestro = context.callerTask->isMaestro() ? std::optional<QUuid>(context.callerTask->id)
                                                          : context.callerTask->parentID;
        context.project = context.callerTask->projectID;
    } else {
        // With no calling task, the project selected in the window stands in; it may be unset as
        // well, and the handlers have to cope with that.
        context.project = m_store.catalog().selectedProjectID();
    }
    // Must come before dispatch(), or a request that already took effect could take effect again.
    // An empty answer means that running it now is fine.
    if (context.call.resumed) {
        if (std::optional<CommandReply> known = resumedAnswer(command, args, context))
            co_return *known;
    }
    // The co_await has to sit inside the try block: what a handler throws surfaces at the await,
    // so handing the task on without awaiting it here would let the exception pass by the handler
    // below.
    try {
        co_return co_await dispatch(command, args, context);
    } catch (const std::exception &error) {
        co_return CommandReply{false, QStringLiteral("Não deu certo: %1").arg(QString::fromUtf8(error.what()))};
    }
}

// Matches the whole command name, case included. Where an optional service is missing, the caller
// gets a reply saying so and, for some commands, which command to use instead.
QCoro::Task<CommandReply> BridgeCommands::dispatch(QString command, QJsonObject args, Context context)
{
    if (command == QLatin1String("agents"))
        co_return CommandReply{true, rosterText()};
    if (command == QLatin1String("browser")) {
        if (!m_services.browser)
            co_return CommandReply{false, QStringLiteral("O navegador das tarefas ainda não está disponível nesta versão do Varnel.")};
        co_return co_await m_services.browser->run(args, context.callerTask);
    }
    if (command == QLatin1String("memory"))
        co_return co_await memory(args, context);
    if (command == QLatin1String("summary")) {
        if (!m_services.requests)
            co_return CommandReply{false, QStringLiteral("O resumo ainda não está disponível nesta versão do Varnel. Use: varnel tasks")};
        // An agent sees the tasks of its own project only; a null id, when
        // there is no project at all, shows none.
        const std::optional<QUuid> only = context.origin == Origin::App ? std::nullopt
                                                                        : std::optional<QUuid>(context.project.value_or(QUuid()));
        co_return CommandReply{true, m_services.requests->statusSummary(only)};
    }
    if (command == QLatin1String("new")) {
        if (!m_services.requests)
            co_return CommandReply{false, QStringLiteral("Pedidos novos pelo terminal ainda não estão disponíveis nesta versão do Varnel. Use: varnel spawn")};
        // A task's request stays in the task's own project; only the
        // person's own terminal (no calling task) may name another.
        std::optional<QUuid> ownProject;
        if (context.callerTask)
            ownProject = context.callerTask->projectID;
        // Made before the await: GCC 12 destroys a conditional's temporary
        // inside a co_await expression twice.
        std::optional<QString> key;
        // An empty key is passed on as no key at all, so that requests without a key are not tied
        // together by one shared empty value.
        if (!context.call.key.isEmpty())
            key = context.call.key;
        co_return co_await m_services.requests->newRequest(args, ownProject, std::move(key));
    }
    if (command == QLatin1String("tasks"))
        co_return tasks(context);
    if (command == QLatin1String("spawn"))
        co_return co_await spawn(args, context);
    // The three verbs share one handler, and the verb itself is handed on as the decision.
    if (command == QLatin1String("allow") || command == QLatin1String("deny") || command == QLatin1String("escalate"))
        co_return answerAsk(command, args, context);
    if (command == QLatin1String("ask"))
        co_return co_await ask(args, context);
    if (command == QLatin1String("send"))
        co_return co_await send(args, context);
    if (command == QLatin1String("read"))
        co_return read(args, context);
    if (command == QLatin1String("status"))
        co_return status(args, context);
    if (command == QLatin1String("diff"))
        co_return co_await diff(args, context);
    if (command == QLatin1String("note"))
        co_return co_await note(args, context);
    co_return CommandReply{false, QStringLiteral("Comando desconhecido: %1. Use: agents, tasks, spawn, send, read, wait, "
                                                 "diff, note, allow, deny, escalate, ask.")
                                      .arg(command)};
}

// Decides about a request that is delivered again: nullopt means run it, a reply means answer with
// that and run nothing. Reading commands are repeated, task-making ones are looked up by their
// request key, and for the rest there is no trace to check, so the caller is told to look before
// asking again.
std::optional<CommandReply> BridgeCommands::resumedAnswer(const QString &command, const QJsonObject &args,
                                                          const Context &context) const
{
    // What only reads is simply run again.
    static const QSet<QString> reads{QStringLiteral("agents"), QStringLiteral("tasks"), QStringLiteral("status"),
                                     QStringLiteral("read"),   QStringLiteral("diff"),  QStringLiteral("summary")};
    if (reads.contains(command))
        return std::nullopt;
    // "new" counts as making a task only when it names an agent other than the maestro. " Codex "
    // gives true; "MAESTRO", a blank name or no name gives false, and the request then ends in the
    // cautious reply at the bottom.
    const bool makesTask = command == QLatin1String("spawn")
        || (command == QLatin1String("new") && !TextRules::trimmed(textArg(args, "agent").value_or(QString())).isEmpty()
            && TextRules::trimmed(textArg(args, "agent").value_or(QString())).toLower() != QLatin1String("maestro"));
    if (makesTask) {
        // The task is saved with the request's key: when it is on disk, it
        // was made and is the answer; when it is not, nothing was saved, and
        // the request runs now.
        for (const TaskItem &task : m_store.tasks()) {
            // Unlike resolveTask(), this search does not skip archived tasks: one that was made
            // and then archived still proves that the request was carried out.
            if (task.requestKey != context.call.key)
                continue;
            // The text is rebuilt from the task as it is now, so a title changed since then shows
            // in its new form. The account note and plan-limit warning that spawn() may add are
            // not repeated.
            if (command == QLatin1String("spawn"))
                return CommandReply{true, spawnedText(task, m_store.agentName(task))};
            // If the project has left the store, its name is left blank; the answer that the task
            // exists still matters, because it stops a second one from being made.
            const std::optional<Project> project = m_store.project(task.projectID);
            return CommandReply{true, QStringLiteral("Criei a tarefa com %1 em %2.")
                                          .arg(m_store.agentName(task), project ? project->name : QString())};
        }
        return std::nullopt;
    }
    // The name has not been compared with the known commands at this point and could be any text
    // of any length, so only its first 40 characters are quoted.
    return CommandReply{false, QStringLiteral("O Varnel fechou antes de responder a este pedido (%1) e não dá pra saber se "
                                              "ele chegou a ser feito. Confira antes de pedir de novo (varnel tasks, "
                                              "varnel read <id>): repetido, ele pode ser feito duas vezes.")
                                   .arg(command.left(40))};
}

// Shared by spawn() and resumedAnswer(), so a repeated request reads like the first. The four
// values go into a single arg() call, which fills the markers in one pass: a title containing "%3"
// is not mistaken for a marker, as it could be with chained calls. Both places marked %1 get the
// short id.
QString BridgeCommands::spawnedText(const TaskItem &task, const QString &agentName) const
{
    return QStringLiteral("Criei a tarefa %1 (\"%2\") com %3, no branch %4.\nO Varnel te avisa quando terminar "
                          "([Varnel] …); ou acompanhe com: varnel wait %1")
        .arg(shortTaskId(task.id), task.title, agentName, task.branch);
}

// A maestro and its team members get the maestro's children, so a member sees its siblings too.
// Without a maestro, the list holds the project's tasks that are neither archived nor maestros;
// without a project either, it stays empty.
CommandReply BridgeCommands::tasks(const Context &context) const
{
    QList<TaskItem> list;
    if (context.maestro) {
        for (const TaskItem &task : m_store.children(*context.maestro)) {
            // Being in the team is not enough: a child in another project stays hidden from an
            // agent.
            if (visible(task, context))
                list.append(task);
        }
    } else if (context.project) {
        for (const TaskItem &task : m_store.tasks()) {
            if (task.projectID == *context.project && !task.archived && !task.isMaestro())
                list.append(task);
        }
    }
    // Having no tasks is a valid answer, hence success, and the text shows how to create the first
    // one.
    if (list.isEmpty()) {
        return {true, QStringLiteral("Nenhuma tarefa ainda. Crie uma com: varnel spawn --agent \"<nome>\" --title "
                                     "\"<título>\" \"<pedido>\"")};
    }
    QStringList lines;
    for (const TaskItem &task : list)
        lines.append(taskLine(task));
    return {true, lines.join(QLatin1Char('\n'))};
}

// Project, prompt, agent, account, limit and service are checked first, and the count of pending
// spawns is raised only once they have passed. Then come the creation, the confirmed save and the
// reply; moving the reply ahead of the save would announce a task that might not survive.
QCoro::Task<CommandReply> BridgeCommands::spawn(QJsonObject args, Context context)
{
    const std::optional<Project> project = context.project ? m_store.project(*context.project) : std::nullopt;
    if (!project)
        co_return CommandReply{false, kNoProjectSpawn};
    const std::optional<QString> request = trimmedArg(args, "prompt");
    if (!request) {
        co_return CommandReply{false, QStringLiteral("Falta o pedido. Ex.: varnel spawn --agent \"Codex\" --title \"Testes do "
                                                     "carrinho\" \"Escreva testes para...\"")};
    }
    const QString agentName = TextRules::trimmed(textArg(args, "agent").value_or(QString()));
    const std::optional<AgentProfile> named = resolveProfile(agentName);
    if (!named) {
        co_return CommandReply{false, QStringLiteral("Não conheço o agente \"%1\". Disponíveis:\n").arg(agentName)
                                          + rosterText()};
    }
    // Tested on the profile the caller named, before resolveAccount() may replace it with another
    // account.
    if (!named->enabled)
        co_return CommandReply{false, QStringLiteral("%1 está desativado em Agentes e contas.").arg(named->name)};

    // The account chosen may differ from the profile named, so the limit, the usage and the reply
    // below go by the chosen one. When no account is returned, the named profile is used all the
    // same and a warning takes the place of the note: the task is still made.
    const std::pair<std::optional<AgentProfile>, std::optional<QString>> account =
        TaskRequests::current().resolveAccount(*named);
    const AgentProfile chosen = account.first.value_or(*named);
    std::optional<QString> note = account.second;
    if (!account.first) {
        note = QStringLiteral("Todas as contas %1 passaram de 90% do limite; a tarefa pode parar no meio.")
                   .arg(label(named->kind));
    }

    // Spawns still waiting on makeTask() are added to the active tasks. With a limit of 3, two
    // active tasks and one pending spawn give 3, and the request is refused; without the second
    // term, several requests in flight could each see a free place.
    const qint64 running = m_store.activeCount(chosen.id) + m_pendingSpawns.value(chosen.id, 0);
    if (running >= chosen.maxParallel) {
        co_return CommandReply{false, QStringLiteral("%1 já está com %2 tarefa(s) rodando (limite %3). Espere uma terminar "
                                                     "(varnel wait) ou use outro agente.")
                                          .arg(chosen.name)
                                          .arg(running)
                                          .arg(chosen.maxParallel)};
    }
    // Checked before the pending count is raised, so this early return has nothing to undo.
    if (!m_services.tasks) {
        co_return CommandReply{false, QStringLiteral("Não deu pra criar a tarefa: esta versão do Varnel ainda não cria "
                                                     "tarefas pelo terminal.")};
    }

    // There is no suspension between the limit check and this line, so no other spawn can slip in
    // between on the same thread. The count goes down again once makeTask() has ended, whether
    // with a task or with a caught error.
    m_pendingSpawns[chosen.id] += 1;
    const std::optional<QString> titleArg = textArg(args, "title");
    // A blank title counts as missing and one is made from the request. A title with content is
    // used as given, untrimmed.
    const QString title = titleArg && !TextRules::trimmed(*titleArg).isEmpty()
        ? *titleArg
        : HookEvents::title(*request);
    // The added instructions are for the agent alone; the title above is made from the bare
    // request, so they do not show up in it. arg() binds to the literal and not to the whole sum,
    // which leaves a "%1" inside the request untouched.
    const QString prompt = *request
        + QStringLiteral("\n\n(Tarefa delegada pelo Maestro do Varnel, projeto %1. Você está num worktree só seu: faça "
                         "tudo aqui e aja sozinho, sem esperar o usuário. Se precisar de uma decisão ou informação, "
                         "pergunte ao maestro com: varnel ask \"<pergunta>\". Quando terminar, resuma em poucas linhas o "
                         "que mudou e o que ficou pendente.)")
              .arg(project->name);

    std::optional<TaskItem> created;
    QString failure;
    // Held as a local of the coroutine, so it stays alive while makeTask() is suspended.
    CommandTaskMaker::NewTask order{*project, title, chosen, prompt, context.maestro, std::nullopt};
    if (!context.call.key.isEmpty())
        order.requestKey = context.call.key;
    // An error is only stored here and answered further down, so that the pending count is lowered
    // first. Handlers are tried in order, and GitError comes first to have its own message() used.
    try {
        created = co_await m_services.tasks->makeTask(order);
    } catch (const GitError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    m_pendingSpawns[chosen.id] -= 1;
    // Finished entries are removed, so the map holds only profiles with a spawn in flight.
    if (m_pendingSpawns.value(chosen.id) <= 0)
        m_pendingSpawns.remove(chosen.id);
    if (!created)
        co_return CommandReply{false, QStringLiteral("Não deu pra criar a tarefa: ") + failure};

    const QString id = shortTaskId(created->id);
    // The Maestro hears of the task only once the state file holding it is
    // on disk: an app that ends right after the answer must not lose it.
    const bool saved = co_await m_store.saveConfirmed();
    // The flag is false although the task exists in the app, which is why the text gives its id
    // and asks not to create another: a fresh spawn would make a second task.
    if (!saved) {
        co_return CommandReply{false, QStringLiteral("Criei a tarefa %1 (\"%2\") com %3, mas não consegui salvá-la no disco "
                                                     "(o Varnel mostrou o motivo): se o Varnel fechar agora, ela se perde. "
                                                     "Não crie outra; acompanhe com: varnel wait %1")
                                          .arg(id, created->title, chosen.name)};
    }
    // The direction is from the Maestro to its new task, hence false.
    pulse(created->id, false);
    QString text = spawnedText(*created, chosen.name);
    if (note)
        text += QLatin1Char('\n') + *note;
    // Advice for later tasks, as this one is already made. It needs a usage service, a worst
    // figure of at least 85 and a text to show: 84.9 adds nothing, 85 adds the line.
    if (m_store.live().usage().contains(chosen.id)) {
        const UsageInfo usage = m_store.live().usage().value(chosen.id);
        const std::optional<double> worst = m_services.usage ? m_services.usage->worst(usage) : std::nullopt;
        const std::optional<QString> summary = usageText(usage);
        if (worst && *worst >= 85 && summary) {
            text += QStringLiteral("\nAtenção: %1 já usou %2 do limite do plano. Prefira outro agente pras próximas tarefas.")
                        .arg(chosen.name, *summary);
        }
    }
    co_return CommandReply{true, text};
}

// Reopens the target's terminal if needed, types the message, and marks a new turn only when the
// typing succeeded. When it did not, the reply tells the reason found, so the sender knows whether
// to try again or to have the agent started.
QCoro::Task<CommandReply> BridgeCommands::send(QJsonObject args, Context context)
{
    // What an agent types into a terminal runs there, and that terminal may
    // be a plain shell: it takes a calling task, and reaches only the tasks
    // of that task's project.
    if (context.origin == Origin::Agent && !context.callerTask)
        co_return CommandReply{false, QStringLiteral("Rode de dentro de um terminal do Varnel.")};
    const std::optional<TaskItem> target = resolveTask(textArg(args, "id"), context);
    if (!target)
        co_return CommandReply{false, notFound(args.value(QLatin1String("id")))};
    const std::optional<QString> message = trimmedArg(args, "text");
    if (!message)
        co_return CommandReply{false, QStringLiteral("Falta a mensagem.")};
    // In a plain shell a message is a command line: whatever it quotes
    // (a review comment, a pull-request comment) would run.
    if (target->agent == AgentKind::shell)
        co_return CommandReply{false, QStringLiteral("A tarefa %1 é um terminal comum: uma mensagem rodaria lá como "
                                                     "comando. Digite direto no terminal dela.")
                                          .arg(shortTaskId(target->id))};

    const QUuid id = target->id;
    Terminals &terminals = Terminals::current();
    if (!terminals.isRunning(id)) {
        if (const std::optional<TaskItem> task = m_store.task(id))
            terminals.reopen(*task);
        // A task without an entry counts as 0, so its first raise stores 1.
        m_store.live().editTerminalEpoch([&](IdCountMap &epochs) { epochs[id] = epochs.value(id, 0) + 1; });
        // Awaiting the timer suspends this coroutine until it fires, giving the reopened terminal
        // reopenPauseMs to start while the event loop keeps running. The task may change
        // meanwhile, so the code below goes by its id and asks again whether the terminal runs.
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(m_services.reopenPauseMs);
        co_await pause;
    }
    // The terminal types a message only while the agent reads it: once the
    // agent exits the terminal is a login shell, and the message (a CI log,
    // a comment) would run there. The message is not typed; a follow-up
    // that was refused is tried again later.
    QCoro::Task<bool> typing = Terminals::current().submit(*message, id);
    // The job is named first and then moved into the await, so that no temporary sits inside the
    // co_await expression; dispatch() handles its key the same way.
    const bool typed = co_await std::move(typing);
    // Who holds the terminal is asked only after a failed submit, to explain it. A shell in front
    // means that the agent has ended; the other two cases need a terminal that still runs;
    // whatever is left is reported as a terminal that is not open.
    if (!typed) {
        QCoro::Task<TerminalFront::Holder> looking = Terminals::current().front(id);
        const TerminalFront::Holder holder = co_await std::move(looking);
        if (holder == TerminalFront::Holder::shell)
            co_return CommandReply{false, QStringLiteral("O agente de %1 não está rodando: o terminal dela voltou pro shell. "
                                                         "Abra a tarefa e inicie o agente de novo; a mensagem não foi "
                                                         "digitada.")
                                              .arg(shortTaskId(id))};
        // Asked afresh, because the terminal may have closed during the awaits above; the reply
        // about a closed terminal is then the right one.
        if (holder == TerminalFront::Holder::unknown && Terminals::current().isRunning(id))
            co_return CommandReply{false, QStringLiteral("Não deu pra ver se o agente de %1 está rodando, então a mensagem "
                                                         "não foi digitada. Abra a tarefa e confira o terminal dela.")
                                              .arg(shortTaskId(id))};
        if (holder == TerminalFront::Holder::program && Terminals::current().isRunning(id))
            co_return CommandReply{false, QStringLiteral("O agente de %1 ainda não estava pronto pra ler, então a mensagem "
                                                         "não foi digitada. Tente de novo em instantes.")
                                              .arg(shortTaskId(id))};
        co_return CommandReply{false, QStringLiteral("O terminal de %1 não está aberto.").arg(shortTaskId(id))};
    }
    if (target->parentID == context.maestro)
        pulse(id, false);
    const bool claude = target->agent == AgentKind::claude;
    const QString text = *message;
    // Reached only after the message was typed, so a refused message leaves the status as it was.
    // For agents other than Claude the text is also kept as the pending prompt. The lambda works
    // on its own copies of the text and the flag.
    changeStatus(m_store, id, TaskStatusEvent::of(TaskStatusEvent::Kind::turnStarted), [claude, text](TaskItem &task) {
        if (!claude)
            task.pendingPrompt = text;
    });
    co_return CommandReply{true, QStringLiteral("Mensagem enviada pra %1.").arg(shortTaskId(id))};
}

// Does nothing without a team service, as does wakeSeen() below, so callers need no check of their
// own.
void BridgeCommands::pulse(const QUuid &task, bool toMaestro)
{
    if (m_services.team)
        m_services.team->pulse(task, toMaestro);
}

void BridgeCommands::wakeSeen(const QUuid &task)
{
    if (m_services.team)
        m_services.team->wakeSeen(task);
}

// The project decides which secrets apply, so callers pass the project of the task whose text is
// shown. Without the service, the text comes back unchanged.
QString BridgeCommands::redact(const QString &text, const QUuid &project) const
{
    return m_services.secrets ? m_services.secrets->redact(text, project) : text;
}

// Empty both without a usage service and when the service has nothing to say; callers then leave
// the field out.
std::optional<QString> BridgeCommands::usageText(const UsageInfo &usage) const
{
    return m_services.usage ? m_services.usage->text(usage, m_store.now()) : std::nullopt;
}

// A task still running is not marked as seen, since its outcome is yet to come. status() is
// narrower and marks only tasks in review or idle.
void BridgeCommands::markSeen(const TaskItem &task, const Context &context)
{
    if (task.status != TaskStatus::running)
        wakeSeen(task.id);
    // Only the Maestro looking at its own subagent lights the line between
    // them; a sibling's look is no message to the Maestro.
    if (context.callerTask && task.parentID == context.callerTask->id)
        pulse(task.id, true);
}

// Collects the status line, the branch, the last answer, the screen, the review and the tests into
// one text and leaves out the parts that have no data. Redaction runs once at the very end, so
// anything added to the text has to come before it.
CommandReply BridgeCommands::read(const QJsonObject &args, const Context &context)
{
    const std::optional<TaskItem> target = resolveTask(textArg(args, "id"), context);
    if (!target)
        return {false, notFound(args.value(QLatin1String("id")))};
    markSeen(*target, context);

    int lines = 40;
    const QJsonValue given = args.value(QLatin1String("lines"));
    // Only whole numbers are accepted: 10.5 or the string "20" leaves the default of 40, while 0
    // becomes 1 and 1000 becomes 400. The clamp works on the double before the cast, because
    // converting a double that does not fit an int is undefined.
    if (given.isDouble() && std::floor(given.toDouble()) == given.toDouble())
        lines = int(std::clamp(given.toDouble(), 1.0, 400.0));

    QString text = taskLine(*target) + QStringLiteral("\nbranch: ") + target->branch + QLatin1Char('\n');
    // The transcript comes first; the message stored with the task fills in when there is no
    // transcript or no assistant text in it.
    std::optional<QString> answer;
    if (const std::optional<ClaudeTranscript> transcript = ClaudeTranscript::ofTask(*target, m_store.profile(target->profileID)))
        answer = Transcript::lastAssistantText(*transcript, 4000);
    if (!answer)
        answer = target->lastMessage;
    if (answer)
        text += QStringLiteral("\nÚltima resposta do agente:\n") + *answer + QLatin1Char('\n');
    // An empty screen is treated like no screen, so the heading does not stand there alone.
    if (const std::optional<QString> screen = Terminals::current().tail(target->id, lines); screen && !screen->isEmpty()) {
        text += QStringLiteral("\nTela do terminal (últimas %1 linhas):\n").arg(lines) + *screen + QLatin1Char('\n');
    }
    // Stays empty for a task without steps, where last() must not be called; the parts below test
    // it before use.
    const std::optional<Turn> last = target->turns.isEmpty() ? std::nullopt : std::optional<Turn>(target->turns.last());
    if (last && last->review) {
        text += QStringLiteral("\nSegunda opinião (%1) sobre o último passo:\n").arg(last->review->reviewer)
            + last->review->text.left(2500) + QLatin1Char('\n');
    }
    // A finished result goes before the running mark: the notice that tests are running appears
    // only while the last step has no result.
    if (last && last->tests) {
        const TestResult &tests = *last->tests;
        text += QStringLiteral("\nTestes do último passo (%1, %2 s): ")
                    .arg(tests.command)
                    .arg(qint64(tests.seconds))
            + (tests.passed ? QStringLiteral("passaram") : QStringLiteral("FALHARAM"));
        // Output is shown for a failure only, cut to its last 15 non-blank lines.
        if (!tests.passed)
            text += QLatin1Char('\n') + lastNonEmptyLines(tests.tail, 15) + QLatin1Char('\n');
    } else if (m_store.live().testing().contains(target->id)) {
        text += QStringLiteral("\nOs testes do último passo estão rodando agora.");
    }
    if (target->status == TaskStatus::waiting)
        text += QStringLiteral("\nATENÇÃO: está esperando o usuário aprovar uma permissão.");
    return {true, redact(text, target->projectID)};
}

// Compares the task's base commit with its last saved step, so after three steps the diff covers
// all three together. Both ends are commits, which means that edits not yet saved as a step do not
// appear.
QCoro::Task<CommandReply> BridgeCommands::diff(QJsonObject args, Context context)
{
    const std::optional<TaskItem> target = resolveTask(textArg(args, "id"), context);
    // A demonstration task's steps are in no repository: git is not asked.
    if (!target || target->isMaestro() || target->isDemo())
        co_return CommandReply{false, notFound(args.value(QLatin1String("id")))};
    markSeen(*target, context);
    // Without a step there is no end commit to compare with; that is a normal state and so a
    // successful reply.
    if (target->turns.isEmpty())
        co_return CommandReply{true, QStringLiteral("Nenhum passo salvo ainda em %1.").arg(shortTaskId(target->id))};

    // The job captures copies of the task, the step and the path, so it needs nothing from the
    // store while it runs and later changes there cannot alter it halfway.
    const TaskItem task = *target;
    const Turn last = task.turns.last();
    const std::optional<Project> project = m_store.project(task.projectID);
    // An empty path stands for a project that is not in the store; the checks of the copy are then
    // skipped and git runs in the worktree itself.
    const QString projectPath = project ? project->path : QString();
    // Built as a named job before the wait: GCC 12 may destroy a lambda
    // that is a temporary of a co_await expression twice.
    auto work = [task, last, projectPath]() -> CommandReply {
        // The steps are commits of the project's repository: a copy whose
        // .git no longer leads there (or that is gone) is read through the
        // project's own checkout, and the answer says why.
        QString in = task.worktree;
        // Empty as long as the task's own copy can be used. Once set, it holds the reason for
        // reading through the project's checkout, and both the answer and the failure text begin
        // with it.
        QString said;
        if (const std::optional<TaskCopyCheck::Broken> broken =
                projectPath.isEmpty() ? std::nullopt : TaskCopyCheck::broken(task.worktree, projectPath)) {
            said = TaskCopyCheck::brokenText(*broken, projectPath, task.branch,
                                             BrokenCopies::branchKept(projectPath, task.branch));
            in = projectPath;
        } else if (!projectPath.isEmpty() && !QFileInfo::exists(task.worktree)) {
            // Here broken() had nothing to report, yet the folder is gone, so the reason is worded
            // on the spot.
            said = QStringLiteral("A cópia da tarefa em %1 não existe mais.").arg(task.worktree);
            in = projectPath;
        }
        if (!said.isEmpty() && in.isEmpty())
            return CommandReply{false, said};
        try {
            const QString stat = Git::run(
                {QStringLiteral("diff"), QStringLiteral("--stat"), task.baseCommit, last.commit}, in);
            QString full = Git::run({QStringLiteral("diff"), task.baseCommit, last.commit}, in);
            // Only the patch is cut, while the --stat summary goes out whole: a patch of 30000
            // characters keeps its first 12000 and a note, and the list of changed files still
            // gives the full extent.
            if (full.size() > kDiffMax)
                full = full.left(kDiffMax) + QStringLiteral("\n… (diff cortado; veja no Varnel)");
            QString text;
            if (!said.isEmpty())
                text = said + QStringLiteral("\nO diff abaixo foi lido do repositório do projeto (%1).\n\n").arg(in);
            return CommandReply{true, text + QStringLiteral("Branch %1, do início até o passo %2:\n").arg(task.branch).arg(last.index)
                                          + (stat.isEmpty() ? QStringLiteral("(nada mudou)\n") : stat) + QLatin1Char('\n')
                                          + full};
        } catch (const GitError &) {
            // When the project's checkout fails too, the reply keeps the reason found earlier.
            // Without such a reason the error goes on to the handler around the await, which words
            // its own reply.
            if (!said.isEmpty())
                return CommandReply{false, said + QStringLiteral(" Também não consegui ler o diff dos passos pelo "
                                                                 "repositório do projeto (%1).")
                                                     .arg(in)};
            throw;
        }
    };
    CommandReply reply;
    try {
        auto job = m_store.runGit(std::move(work));
        reply = co_await job;
    } catch (const std::exception &) {
        // A diff that could not be read is a failure, not an empty answer.
        co_return CommandReply{false, QStringLiteral("Não consegui ler o diff. Confira se o branch %1 ainda existe e tente "
                                                     "de novo com: varnel diff %2")
                                          .arg(task.branch, shortTaskId(task.id))};
    }
    // The job's own flag is kept, so a failure it reported as a reply stays a failure. Its text is
    // redacted as well, whatever the outcome.
    co_return CommandReply{reply.ok, redact(reply.text, task.projectID)};
}

// Gives one line per id in the order asked, made of the short id and the raw status, not the label
// people read. An id that is not found, or not visible to the caller, is echoed with " unknown".
// If ids is no array or holds a non-string, the reply is successful and empty.
CommandReply BridgeCommands::status(const QJsonObject &args, const Context &context)
{
    const QJsonValue ids = args.value(QLatin1String("ids"));
    if (!ids.isArray())
        return {true, QString()};
    const QJsonArray list = ids.toArray();
    // The whole list is checked before the first lookup, so a bad entry near the end cannot leave
    // earlier tasks already marked as seen.
    for (const QJsonValue &id : list) {
        if (!id.isString())
            return {true, QString()};
    }
    QStringList lines;
    for (const QJsonValue &id : list) {
        const std::optional<TaskItem> task = resolveTask(id.toString(), context);
        if (!task) {
            lines.append(id.toString() + QStringLiteral(" unknown"));
            continue;
        }
        lines.append(shortTaskId(task->id) + QLatin1Char(' ') + rawText(task->status));
        // Asking for the status counts as having seen the outcome, but only in these two states; a
        // running or waiting task stays unmarked.
        if (task->status == TaskStatus::review || task->status == TaskStatus::idle)
            wakeSeen(task->id);
    }
    return {true, lines.join(QLatin1Char('\n'))};
}

// Adds one dated entry to the calling maestro's plan; earlier entries stay as they are.
QCoro::Task<CommandReply> BridgeCommands::note(QJsonObject args, Context context)
{
    // The plan is the Maestro's own: its team reads it but does not write it.
    if (!context.callerTask || !context.callerTask->isMaestro())
        co_return CommandReply{false, QStringLiteral("Só o maestro escreve o plano.")};
    const std::optional<QString> text = trimmedArg(args, "text");
    if (!text)
        co_return CommandReply{false, QStringLiteral("Falta o texto.")};
    PlanNote note;
    note.id = QUuid::createUuid();
    note.date = m_store.now();
    note.text = *text;
    // The list is read inside the update, so the note is appended to the plan as it stands at that
    // moment. A task that has no plan yet starts from an empty list.
    m_store.update(context.callerTask->id, [note](TaskItem &task) {
        QList<PlanNote> plan = task.plan.value_or(QList<PlanNote>());
        plan.append(note);
        task.plan = plan;
    });
    // The agent is told only what is on disk.
    const bool saved = co_await m_store.saveConfirmed();
    // The note is already in the app at this point, so sending it again would put it in the plan
    // twice; the reply says so.
    if (!saved)
        co_return CommandReply{false, notSavedReply(QStringLiteral("Atualizei o plano"))};
    co_return CommandReply{true, QStringLiteral("Plano atualizado.")};
}

// The verb, the request's id and the reason are handed to the asks service along with the id of
// the maestro deciding. A missing id or reason is passed as unset, and the service has to deal
// with it.
CommandReply BridgeCommands::answerAsk(const QString &verb, const QJsonObject &args, const Context &context)
{
    // A team member must not answer its own or a sibling's request: only the
    // Maestro task itself decides for its team.
    if (!context.callerTask || !context.callerTask->isMaestro())
        return {false, QStringLiteral("Só o maestro responde os pedidos de permissão da equipe.")};
    // Without the service there is no request to look up, so any id is answered as not found.
    if (!m_services.asks) {
        return {false, QStringLiteral("Não achei o pedido %1.").arg(textArg(args, "id").value_or(QString()))};
    }
    return m_services.asks->answer(verb, textArg(args, "id"), textArg(args, "reason"), context.callerTask->id);
}

// Hands the question to the asks service together with the calling task, which may be unset. The
// text is not trimmed here, and a missing one arrives as an empty string.
QCoro::Task<CommandReply> BridgeCommands::ask(QJsonObject args, Context context)
{
    const QString question = textArg(args, "text").value_or(QString());
    if (!m_services.asks) {
        // Until questions can reach the Maestro, a team member is told so
        // and how to go on, not that it has no Maestro.
        const std::optional<TaskItem> parent = context.callerTask && context.callerTask->parentID
            ? m_store.task(*context.callerTask->parentID)
            : std::nullopt;
        // A parent that has left the store, or one that is no maestro, ends in the other reply,
        // the same as having no parent.
        if (parent && parent->isMaestro()) {
            co_return CommandReply{false, QStringLiteral("O varnel ask ainda não funciona nesta versão do Varnel: perguntar "
                                                         "ao maestro chega numa próxima versão. Por enquanto, decida com "
                                                         "o que você tem, siga o pedido e conte a dúvida e a sua escolha "
                                                         "no resumo final.")};
        }
        co_return CommandReply{false, QStringLiteral("Essa tarefa não tem um maestro. Pergunte direto ao usuário.")};
    }
    co_return co_await m_services.asks->ask(context.callerTask, question);
}

// One command both reads and writes: text with content adds an entry, while missing or blank text
// shows the memory. Reading needs no memory service, as the text comes from the project itself.
QCoro::Task<CommandReply> BridgeCommands::memory(QJsonObject args, Context context)
{
    // The memory is the calling task's project's: without a calling task
    // there is none to read or write.
    const std::optional<Project> project =
        context.callerTask ? m_store.project(context.callerTask->projectID) : std::nullopt;
    if (!project)
        co_return CommandReply{false, QStringLiteral("Rode de dentro de um terminal do Varnel.")};
    if (const std::optional<QString> text = trimmedArg(args, "text")) {
        if (!m_services.memory) {
            co_return CommandReply{false, QStringLiteral("O varnel memory add ainda não funciona nesta versão do Varnel: guardar na "
                                          "memória do projeto chega numa próxima versão. Por enquanto, siga a convenção "
                                          "nesta tarefa e cite-a no resumo final. Ler a memória já funciona: varnel memory")};
        }
        // add() returns the reason for a refusal, so an empty result means the entry was accepted.
        // A refused entry is answered at once, without waiting for a save.
        if (const std::optional<QString> refused = m_services.memory->add(project->id, *text))
            co_return CommandReply{false, *refused};
        const bool saved = co_await m_store.saveConfirmed();
        if (!saved)
            co_return CommandReply{false, notSavedReply(QStringLiteral("Anotei na memória do projeto %1").arg(project->name))};
        co_return CommandReply{true, QStringLiteral("Anotado na memória do projeto %1. Todo agente novo recebe isso.").arg(project->name)};
    }
    // A memory made of blanks alone counts as empty, and an empty memory is still a successful
    // answer.
    const QString memory = TextRules::trimmed(project->memory.value_or(QString()));
    if (memory.isEmpty()) {
        co_return CommandReply{true, QStringLiteral("A memória do projeto está vazia. Registre com: varnel memory add \"<convenção ou "
                                     "decisão>\"")};
    }
    co_return CommandReply{true, memory};
}
