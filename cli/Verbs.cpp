/*
 * Turns a verb and its parsed arguments into one request to the application and prints the reply.
 * runVerb() picks the helper; the helper checks the positional words, builds the JSON arguments
 * and passes them to call(), and finish() turns the reply into output and exit status. "wait" goes
 * to the polling loop instead, and browser help is answered without a request. The helpers rely on
 * fail() not returning: the code after a failed check indexes the words without testing again.
 */
#include "Verbs.h"

#include "Output.h"
#include "RequestCall.h"
#include "UsageText.h"
#include "WaitLoop.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Seconds passed to call() as its last argument, chosen by the kind of request.
constexpr double standardSeconds = 180;
constexpr double spawnSeconds = 300;
constexpr double messageSeconds = 60;
constexpr double browserSeconds = 150;
constexpr double browserLoadSeconds = 420;

// Null means the flag was not given, which callers keep apart from a flag with an empty value. The
// pointer leads into `arguments` and is valid only while that object lives unchanged.
const std::string *flag(const ParsedArguments &arguments, const char *name)
{
    const auto found = arguments.flags.find(name);
    return found == arguments.flags.end() ? nullptr : &found->second;
}

// Prints the reply: its text on standard output when it succeeded, else on
// standard error with status 1.
int finish(const Reply &reply)
{
    if (!reply.ok)
        fail(reply.text);
    printLine(reply.text);
    return 0;
}

int spawn(const ToolEnvironment &environment, const ParsedArguments &arguments)
{
    const std::string *agent = flag(arguments, "agent");
    if (!agent)
        fail("Falta --agent. Veja os nomes com: varnel agents");
    // nlohmann::json makes an object, not an array, of a brace list whose entries are all pairs
    // starting with a string. The title is added afterwards so that its key is absent when the
    // flag was not given.
    json args = {{"agent", *agent}, {"prompt", joined(arguments.rest)}};
    if (const std::string *title = flag(arguments, "title"))
        args["title"] = *title;
    return finish(call(environment, "spawn", args, spawnSeconds));
}

int send(const ToolEnvironment &environment, const ParsedArguments &arguments)
{
    // Two words at least: the first is the id, and everything from index 1 on becomes the message.
    if (arguments.rest.size() < 2)
        fail("Uso: varnel send <id> <mensagem>");
    const json args = {{"id", arguments.rest[0]}, {"text", joined(arguments.rest, 1)}};
    return finish(call(environment, "send", args, messageSeconds));
}

int read(const ToolEnvironment &environment, const ParsedArguments &arguments)
{
    if (arguments.rest.empty())
        fail("Uso: varnel read <id> [--lines N]");
    long long lines = 40;
    if (const std::string *value = flag(arguments, "lines")) {
        // A value that does not parse as an integer is no error: the 40 set above stays.
        if (const auto number = parseInteger(*value))
            lines = *number;
    }
    const json args = {{"id", arguments.rest[0]}, {"lines", lines}};
    return finish(call(environment, "read", args, standardSeconds));
}

int diff(const ToolEnvironment &environment, const ParsedArguments &arguments)
{
    if (arguments.rest.empty())
        fail("Uso: varnel diff <id>");
    return finish(call(environment, "diff", {{"id", arguments.rest[0]}}, standardSeconds));
}

int note(const ToolEnvironment &environment, const ParsedArguments &arguments)
{
    // The check is on the joined text, not on the number of words, so words that join to nothing
    // are refused as well.
    const std::string text = joined(arguments.rest);
    if (text.empty())
        fail("Uso: varnel note <texto>");
    return finish(call(environment, "note", {{"text", text}}, standardSeconds));
}

// allow, deny and escalate: a permission request's id and an optional reason.
int answerPermission(const ToolEnvironment &environment, const std::string &verb, const ParsedArguments &arguments)
{
    if (arguments.rest.empty())
        fail("Uso: varnel " + verb + " <pedido>" + (verb == "deny" ? " [motivo]" : ""));
    // The reason goes along for all three verbs and is empty when only the id was typed. The verb
    // itself serves as the name of the request.
    const json args = {{"id", arguments.rest[0]}, {"reason", joined(arguments.rest, 1)}};
    return finish(call(environment, verb, args, standardSeconds));
}

int ask(const ToolEnvironment &environment, const ParsedArguments &arguments)
{
    const std::string text = joined(arguments.rest);
    if (text.empty())
        fail("Uso: varnel ask <pergunta>");
    return finish(call(environment, "ask", {{"text", text}}, messageSeconds));
}

// Showing and adding share the request name "memory"; only the presence of "text" tells them
// apart. Any first word other than "add" shows the memory.
int memory(const ToolEnvironment &environment, const ParsedArguments &arguments)
{
    if (arguments.rest.empty() || arguments.rest[0] != "add")
        return finish(call(environment, "memory", json::object(), standardSeconds));
    const std::string text = joined(arguments.rest, 1);
    // Trimming serves the check alone: text of nothing but blanks is refused, while accepted text
    // is sent with its blanks as typed.
    if (trimmedBlanks(text).empty())
        fail("Uso: varnel memory add <texto>");
    return finish(call(environment, "memory", {{"text", text}}, standardSeconds));
}

int newRequest(const ToolEnvironment &environment, const ParsedArguments &arguments)
{
    const std::string prompt = joined(arguments.rest);
    if (prompt.empty())
        fail("Uso: varnel new [--project P] [--agent A] <pedido>");
    json args = {{"prompt", prompt}};
    if (const std::string *project = flag(arguments, "project"))
        args["project"] = *project;
    if (const std::string *agent = flag(arguments, "agent"))
        args["agent"] = *agent;
    return finish(call(environment, "new", args, standardSeconds));
}

int browser(const ToolEnvironment &environment, const ParsedArguments &arguments)
{
    const auto &rest = arguments.rest;
    if (rest.empty() || rest[0] == "help" || rest[0] == "-h" || rest[0] == "--help") {
        printLine(browserUsage());
        return 0;
    }
    const std::string &sub = rest[0];
    // The words stay a list instead of being joined, so a selector and a text remain separate:
    // "type #nome Ana" gives sub "type" and args ["#nome", "Ana"]. begin() + 1 is valid because an
    // empty list has already returned above.
    json args = {{"sub", sub}, {"args", std::vector<std::string>(rest.begin() + 1, rest.end())}};
    if (const std::string *task = flag(arguments, "task"))
        args["task"] = *task;
    // Commands that load a page get 420 seconds, the others 150.
    const double seconds = (sub == "open" || sub == "goto") ? browserLoadSeconds : browserSeconds;
    return finish(call(environment, "browser", args, seconds));
}

} // namespace

int runVerb(const ToolEnvironment &environment, const std::string &verb, const ParsedArguments &arguments)
{
    if (verb == "agents" || verb == "tasks")
        return finish(call(environment, verb, json::object(), standardSeconds));
    if (verb == "spawn")
        return spawn(environment, arguments);
    if (verb == "send")
        return send(environment, arguments);
    if (verb == "read")
        return read(environment, arguments);
    if (verb == "wait") {
        if (arguments.rest.empty())
            fail("Uso: varnel wait <id> [<id>...] [--timeout S]");
        return waitForTasks(environment, arguments);
    }
    if (verb == "diff")
        return diff(environment, arguments);
    if (verb == "note")
        return note(environment, arguments);
    if (verb == "allow" || verb == "deny" || verb == "escalate")
        return answerPermission(environment, verb, arguments);
    if (verb == "ask")
        return ask(environment, arguments);
    if (verb == "memory")
        return memory(environment, arguments);
    // Both spellings send "summary". The request named "status" is a different one, which
    // waitForTasks() sends with a list of ids.
    if (verb == "summary" || verb == "status")
        return finish(call(environment, "summary", json::object(), standardSeconds));
    if (verb == "new")
        return newRequest(environment, arguments);
    if (verb == "browser")
        return browser(environment, arguments);
    // No return follows because fail() ends the run.
    fail("Comando desconhecido: " + verb + "\n\n" + usage());
}
