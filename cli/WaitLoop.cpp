/*
 * Polls the application for the state of some tasks until none is running or waiting for approval,
 * or the time is up. Each pass sends one status request, splits the reply into lines of words,
 * stops at an unknown id, and sorts the rest into running, waiting and finished. Progress goes to
 * standard error and only the outcome to standard output, so a caller can capture the outcome
 * alone. Two variables outlive a pass, to keep notices from repeating.
 */
#include "WaitLoop.h"

#include "Deadline.h"
#include "Output.h"
#include "RequestCall.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <thread>

namespace {

constexpr double defaultLimitSeconds = 100;
constexpr double statusRequestSeconds = 180;
constexpr auto passInterval = std::chrono::seconds(3);

// One line of the application's status reply, split at blanks.
using StatusLine = std::vector<std::string>;

std::vector<StatusLine> statusLines(const std::string &text)
{
    std::vector<StatusLine> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        StatusLine words;
        std::size_t position = 0;
        while (position < line.size()) {
            // Runs of blanks yield no empty words: "  t1   running" becomes {"t1", "running"}.
            // Only the blank separates, not the tab, and a line without words is dropped.
            const auto start = line.find_first_not_of(' ', position);
            if (start == std::string::npos)
                break;
            const auto end = line.find(' ', start);
            words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
            position = end == std::string::npos ? line.size() : end;
        }
        if (!words.empty())
            lines.push_back(std::move(words));
    }
    return lines;
}

bool hasState(const StatusLine &line, const char *state)
{
    // Exactly two words are required, so callers may use line[0] as the id after a match.
    return line.size() == 2 && line[1] == state;
}

std::string stateLabel(const std::string &state)
{
    if (state == "review")
        return "pronta pra revisar";
    if (state == "idle")
        return "parada";
    return state;
}

std::string joinIds(const std::vector<std::string> &ids)
{
    std::string text;
    for (const auto &id : ids) {
        if (!text.empty())
            text += ", ";
        text += id;
    }
    return text;
}

void writeError(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

int waitForTasks(const ToolEnvironment &environment, const ParsedArguments &arguments)
{
    double limit = defaultLimitSeconds;
    if (const auto flag = arguments.flags.find("timeout"); flag != arguments.flags.end()) {
        // A value that does not parse leaves the default of 100 seconds in place.
        if (const auto seconds = parseSeconds(flag->second))
            limit = *seconds;
    }
    // Fixed once before the loop, so the time spent in requests counts towards the limit too.
    const auto deadline = deadlineAfter(SteadyClock::now(), limit);

    std::set<std::string> reportedWaiting;
    std::string lastProgress;
    for (;;) {
        const Reply reply = call(environment, "status", {{"ids", arguments.rest}}, statusRequestSeconds);
        if (!reply.ok)
            fail(reply.text);
        const auto lines = statusLines(reply.text);

        // Checked before the states are sorted: one unknown id ends the run even while other tasks
        // are still working.
        for (const auto &line : lines) {
            if (hasState(line, "unknown"))
                fail("Não achei a tarefa " + line[0] + ". Veja os ids com: varnel tasks");
        }

        std::vector<std::string> running;
        std::vector<std::string> waiting;
        for (const auto &line : lines) {
            if (hasState(line, "running"))
                running.push_back(line[0]);
            else if (hasState(line, "waiting"))
                waiting.push_back(line[0]);
        }

        for (const auto &id : waiting) {
            // insert() reports true only for a new id, so a task that waits, runs and waits again
            // is announced once.
            if (reportedWaiting.insert(id).second)
                writeError(id + " está esperando o usuário aprovar algo na ilha do Varnel; continuo esperando.");
        }

        // States other than running and waiting count as finished here, "review" and "idle" among
        // them.
        if (running.empty() && waiting.empty()) {
            std::string list;
            for (const auto &line : lines) {
                // A line without a state (the application's answer to an empty id)
                // has nothing to report.
                if (line.size() < 2)
                    continue;
                if (!list.empty())
                    list += '\n';
                list += line[0] + ": " + stateLabel(line[1]);
            }
            printLine(list + "\nUse `varnel read <id>` pra ver o que cada uma fez.");
            return 0;
        }

        std::vector<std::string> pending = running;
        pending.insert(pending.end(), waiting.begin(), waiting.end());
        const std::string progress = "esperando: " + joinIds(pending);
        // The text is compared, order included. With a and b running, "a, b" is shown; once a
        // waits, the list becomes "b, a" and is written again.
        if (progress != lastProgress) {
            writeError(progress);
            lastProgress = progress;
        }

        // Tested after the request, so at least one pass is made whatever the limit. The pause is
        // not shortened: at 99 of 100 seconds it sleeps to about 102 and asks once more. Running
        // out of time also returns 0, so only the text tells the two outcomes apart.
        if (SteadyClock::now() >= deadline) {
            std::string text = "Ainda trabalhando: " + joinIds(pending) + ". Rode `varnel wait` de novo.";
            if (!waiting.empty())
                text += " (" + joinIds(waiting) + " esperando aprovação do usuário.)";
            printLine(text);
            return 0;
        }
        std::this_thread::sleep_for(passInterval);
    }
}
