// varnel: the command-line tool that agents run inside their task terminals to
// talk to the Varnel application through request files.

#include "Arguments.h"
#include "HookAnswer.h"
#include "Output.h"
#include "ToolEnvironment.h"
#include "UsageText.h"
#include "Verbs.h"

#include <csignal>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    // A closed output must not end the run by signal.
    std::signal(SIGPIPE, SIG_IGN);

    // The permission hook's own use, before anything reads the environment.
    if (argc >= 2 && std::string(argv[1]) == "hook-answer")
        return hookAnswer(argc, argv);

    const ToolEnvironment environment = readToolEnvironment();

    if (argc < 2) {
        printLine(usage());
        return 0;
    }
    const std::string verb = argv[1];
    const ParsedArguments arguments = parse(std::vector<std::string>(argv + 2, argv + argc), knownFlags(verb));

    if (verb == "help" || verb == "-h" || verb == "--help") {
        printLine(usage());
        return 0;
    }
    return runVerb(environment, verb, arguments);
}
