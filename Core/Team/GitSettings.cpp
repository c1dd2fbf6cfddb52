/*
 * Judges from the text alone whether a git command or a path touches the settings that git or the
 * agent read. configWrites walks the words after "git config" and leans towards "writes" for what
 * it does not recognise, while the two path checks compare whole folder and file names. No state
 * is kept besides constant word tables, so the functions can be called in any order.
 */
#include "Team/GitSettings.h"

#include <QSet>

namespace GitSettings {

bool configWrites(const QStringList &args)
{
    // Bare "git config" names nothing to set, so it counts as a read.
    if (args.isEmpty())
        return false;
    // The subcommand forms of newer git.
    static const QSet<QString> readVerbs{QStringLiteral("get"), QStringLiteral("list")};
    static const QSet<QString> writeVerbs{QStringLiteral("set"), QStringLiteral("unset"),
                                          QStringLiteral("rename-section"), QStringLiteral("remove-section"),
                                          QStringLiteral("edit")};
    // Only the first word can be a verb. {"get", "--all", "user.name"} ends here; the option rules
    // below would take "--all" for an unknown option and so for a write.
    if (readVerbs.contains(args.first()))
        return false;
    if (writeVerbs.contains(args.first()))
        return true;

    static const QSet<QString> reads{QStringLiteral("--get"),       QStringLiteral("--get-all"),
                                     QStringLiteral("--get-regexp"), QStringLiteral("--get-urlmatch"),
                                     QStringLiteral("--get-color"), QStringLiteral("--get-colorbool"),
                                     QStringLiteral("-l"),          QStringLiteral("--list")};
    // Options that only choose a file or shape the output.
    static const QSet<QString> modifiers{
        QStringLiteral("--global"),     QStringLiteral("--system"),      QStringLiteral("--local"),
        QStringLiteral("--worktree"),   QStringLiteral("--show-origin"), QStringLiteral("--show-scope"),
        QStringLiteral("-z"),           QStringLiteral("--null"),        QStringLiteral("--name-only"),
        QStringLiteral("--includes"),   QStringLiteral("--no-includes"), QStringLiteral("--bool"),
        QStringLiteral("--int"),        QStringLiteral("--bool-or-int"), QStringLiteral("--path"),
        QStringLiteral("--expiry-date")};
    static const QSet<QString> valued{QStringLiteral("-f"), QStringLiteral("--file"), QStringLiteral("--blob"),
                                      QStringLiteral("--type"), QStringLiteral("--default")};
    bool read = false;
    // Counts the words that are not options: "core.pager" alone is 1 and reads, "core.pager less"
    // is 2 and writes.
    int names = 0;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &w = args[i];
        if (options && w == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && w.startsWith(QLatin1Char('-')) && w.size() > 1) {
            const QString name = w.section(QLatin1Char('='), 0, 0);
            if (reads.contains(w)) {
                read = true;
            } else if (valued.contains(w)) {
                // Skips the option's value. Otherwise "--file x user.name" would count two names
                // and look like a write.
                ++i;
            } else if (!modifiers.contains(w) && !(valued.contains(name) && w.contains(QLatin1Char('=')))) {
                return true; // "--add", "--unset", "--replace-all", "-e", and what is not known here
            }
            continue;
        }
        ++names;
    }
    // With a read option further words are patterns, not values, so "--get user.name ^A" still
    // reads.
    return !read && names > 1;
}

bool isGitSettingsPath(const QString &relative)
{
    // Whole names are compared: "sub/.git/config" matches, ".gitignore" does not.
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.contains(QStringLiteral(".git"));
}

bool isAgentSettingsPath(const QString &relative)
{
    // ".mcp.json" names programs the agent starts as its tools.
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.contains(QStringLiteral(".claude")) || (!parts.isEmpty() && parts.last() == QLatin1String(".mcp.json"));
}

} // namespace GitSettings
