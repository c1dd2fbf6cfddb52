/*
 * Decides whether a tool call is denied, approved or left to a person by trying the project's rule
 * lines on it. judge() wraps the call in a Call, which parses the shell line, follows the programs
 * it runs and keeps the results, so later rules reuse them. ruleHolds() tells which form a rule is
 * written in and passes it on to the shell, path or domain matchers. Those take a Mode: in Deny
 * one matching form of the call is enough, in Allow all that the call does must be covered. Deny
 * rules have to run before allow rules, and a redirection to a file sends judge() back into itself
 * as a "Write" call.
 */
#include "Channels/SafetyRules.h"

#include "Model/GitWords.h"
#include "Model/CommandWalk.h"
#include "Channels/RulePaths.h"
#include "Git/GitAliases.h"
#include "Model/ShellLine.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <fnmatch.h>

#include <algorithm>
#include <functional>

namespace {

using SafetyRules::Place;
using ShellLine::Command;
using ShellLine::Redirect;

// Besides choosing any-match or all-match, this settles doubtful input: a path or address that
// cannot be read tends to satisfy a Deny rule and to fail an Allow rule.
enum class Mode { Deny, Allow };

// Whether a redirection of an allowed command may stand.
using TargetCheck = std::function<bool(const Redirect &)>;

bool wildcard(const QString &pattern, const QString &text)
{
    return ::fnmatch(pattern.toUtf8().constData(), text.toUtf8().constData(), 0) == 0;
}

// One pass without repetition: four spaces in a row become two, not one. Patterns are compared
// with this text, so collapsing further would change which rules match.
QString halved(QString text)
{
    text = text.trimmed();
    text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

// The words of a command without what only wraps the program it runs
// ("sudo" behind "env", "exec", "then", a path, assignments...).
QStringList bareWords(QStringList words)
{
    // "sudo" is deliberately absent from the list: it has to remain the first word for a rule such
    // as "sudo *" to match.
    static const QStringList wrappers{
        QStringLiteral("!"),    QStringLiteral("{"),       QStringLiteral("}"),       QStringLiteral("then"),
        QStringLiteral("do"),   QStringLiteral("else"),    QStringLiteral("elif"),    QStringLiteral("if"),
        QStringLiteral("while"), QStringLiteral("until"),  QStringLiteral("time"),    QStringLiteral("exec"),
        QStringLiteral("command"), QStringLiteral("builtin"), QStringLiteral("nohup"), QStringLiteral("env"),
    };
    // The dot also matches line feeds, so an assignment whose quoted value spans lines is still
    // recognised and dropped.
    static const QRegularExpression assignment(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*=.*"),
                                               QRegularExpression::DotMatchesEverythingOption);
    // Stops at the first word that is neither wrapper nor assignment, so "A=1 env /usr/bin/git
    // push" ends as "git push". A wrapper's own option also stops it; the words after that option
    // are looked at by tailLines().
    while (!words.isEmpty() && (wrappers.contains(words.first()) || assignment.match(words.first()).hasMatch()))
        words.removeFirst();
    // Nothing may be left, as when the command is a lone assignment.
    if (!words.isEmpty())
        words.first() = RulePaths::lastComponent(words.first());
    return words;
}

// Programs after which relative paths no longer start where the call says.
bool movesAround(const Command &command)
{
    // Looks at all the words, not just the first, so "echo cd" counts too. A false hit merely
    // makes judge() treat the working folder as unknown, which withholds approval from relative
    // targets.
    static const QStringList movers{QStringLiteral("cd"),     QStringLiteral("pushd"),   QStringLiteral("popd"),
                                    QStringLiteral("eval"),   QStringLiteral("source"),  QStringLiteral("."),
                                    QStringLiteral("exec"),   QStringLiteral("builtin"), QStringLiteral("command")};
    return std::any_of(command.words.cbegin(), command.words.cend(),
                       [](const QString &word) { return movers.contains(word); });
}

// "Read" is kept out because its detail may be a JSON object, which readPath() has to unpack
// first.
bool isFileTool(const QString &tool)
{
    return tool == QLatin1String("Edit") || tool == QLatin1String("MultiEdit") || tool == QLatin1String("Write")
        || tool == QLatin1String("NotebookEdit");
}

// One tool call, with what is worked out from it at most once.
class Call
{
public:
    Call(QString tool, std::optional<QString> detail, Place place)
        : tool(std::move(tool))
        , detail(std::move(detail))
        , place(std::move(place))
    {
    }

    // These three are const because the cached results below are derived from them and are never
    // recomputed.
    const QString tool;
    const std::optional<QString> detail;
    const Place place;

    const std::optional<QList<Command>> &commands() const
    {
        // A call without detail ends up like a line the parser rejects: the inner optional stays
        // empty, and callers treat both as unreadable.
        if (!m_commands)
            m_commands = detail ? ShellLine::parse(*detail) : std::optional<QList<Command>>();
        return *m_commands;
    }

    // Every program the line runs, wrappers and git aliases followed.
    const CommandWalk::Walk &walk() const
    {
        if (!m_walk) {
            CommandWalk::Walk walk;
            if (const auto &parsed = commands()) {
                walk = CommandWalk::walk(*parsed, [this]() -> const GitAliases::Aliases & {
                    // Aliases are read when the walk first asks for them, so a line that needs
                    // none costs no lookup. The returned reference points into this Call, which
                    // outlives the walk.
                    if (!m_aliases)
                        m_aliases = GitAliases::of(GitAliases::checkoutOf(place.cwd, place.worktree), place.home);
                    return *m_aliases;
                });
            } else {
                // An unread line gives no programs, and an empty list must not pass for a complete
                // one.
                walk.certain = false;
            }
            m_walk = walk;
        }
        return *m_walk;
    }

    // Every way of reading the line's commands, for deny rules.
    const QStringList &shellForms() const
    {
        // Deny rules see the union of several readings, since a command hidden from one may show
        // in another. "env A=1 /usr/bin/sudo ls" also yields "sudo ls", which "sudo *" matches.
        if (!m_shellForms) {
            QStringList forms;
            if (detail) {
                // These two work on the raw text, so a line that cannot be parsed still gives deny
                // patterns something to match.
                forms = SafetyRules::segments(*detail) + CommandWalk::roughPieces(*detail);
                if (const auto &parsed = commands()) {
                    for (const Command &command : *parsed) {
                        const QStringList bare = bareWords(command.words);
                        forms << command.text << command.plain << halved(command.source)
                              << bare.join(QLatin1Char(' ')) << GitWords::forms(bare);
                    }
                }
                for (const CommandWalk::Walk::Program &program : walk().programs)
                    forms << program.words.join(QLatin1Char(' ')) << GitWords::forms(program.words);
                // The walk's rough pieces are used for denial alone; shellAllowed() does not
                // consult them.
                forms += walk().rough;
                forms.removeDuplicates();
            }
            m_shellForms = forms;
        }
        return *m_shellForms;
    }

    // Every run of a command's words from a later word that could name a
    // program, quoted again as a line: what an unknown wrapper may run.
    // Nothing when there are too many to look at.
    std::optional<QStringList> tailLines() const
    {
        // Counts lines before duplicates are removed; the 201st gives up. judge() takes that as
        // "no verdict", so a huge line is not approved unexamined.
        constexpr qsizetype kMaxTails = 200;
        // Words holding spaces, quotes, "$" or "=" are not taken as the start of a program, though
        // they are kept as arguments of an earlier one.
        static const QRegularExpression programName(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
        QList<QStringList> sources;
        if (const auto &parsed = commands()) {
            for (const Command &command : *parsed)
                sources << bareWords(command.words);
        }
        for (const CommandWalk::Walk::Program &program : walk().programs)
            sources << program.words;
        QStringList lines;
        for (const QStringList &words : std::as_const(sources)) {
            // Starts at the second word because the run from the first is the command itself,
            // which the deny rules have already seen.
            for (qsizetype i = 1; i < words.size(); ++i) {
                if (words[i].startsWith(QLatin1Char('-')) || !programName.match(words[i]).hasMatch())
                    continue;
                QStringList quoted;
                for (const QString &word : words.mid(i)) {
                    QString escaped = word;
                    // A single quote cannot stand inside single quotes, so it is closed, escaped
                    // and reopened: it's becomes 'it'\''s'. Each word therefore stays one word
                    // when the tail is parsed again.
                    escaped.replace(QLatin1Char('\''), QLatin1String("'\\''"));
                    quoted << QLatin1Char('\'') + escaped + QLatin1Char('\'');
                }
                lines << quoted.join(QLatin1Char(' '));
                if (lines.size() > kMaxTails)
                    return std::nullopt;
            }
        }
        lines.removeDuplicates();
        return lines;
    }

    // Where a path of the call leads.
    QStringList resolvedPaths(const QString &path) const
    {
        // Relative paths start at the working folder, not at the task copy; with an empty folder
        // they cannot be placed and the result is empty.
        return RulePaths::resolved(path, place.cwd, place.home);
    }

private:
    // The outer optional tells whether parsing was tried, the inner one whether it succeeded, so a
    // failed parse is not repeated. The caches are mutable because const accessors fill them.
    mutable std::optional<std::optional<QList<Command>>> m_commands;
    mutable std::optional<QStringList> m_shellForms;
    mutable std::optional<CommandWalk::Walk> m_walk;
    mutable std::optional<GitAliases::Aliases> m_aliases;
};

// ---- shell lines ---------------------------------------------------------

bool shellDenied(const QStringList &patterns, const Call &call)
{
    // A call without detail has no forms and so is not denied here.
    for (const QString &form : call.shellForms()) {
        for (const QString &pattern : patterns) {
            if (wildcard(pattern, form))
                return true;
        }
    }
    return false;
}

// Approval needs four things in turn: a pattern for each command, an accepted target for each
// redirection, a walk followed to its end, and a pattern for each program run indirectly. The
// patterns may come from several rules, and different commands may be covered by different ones.
bool shellAllowed(const QStringList &patterns, const Call &call, const TargetCheck &targetOk)
{
    // A line that cannot be read with confidence goes to a person.
    const auto &parsed = call.commands();
    // An empty list has to be refused here, because the loop below would approve it without
    // checking anything.
    if (!parsed || parsed->isEmpty())
        return false;
    for (const Command &command : *parsed) {
        const QString source = halved(command.source);
        const bool covered = std::any_of(patterns.cbegin(), patterns.cend(), [&](const QString &pattern) {
            // A command without words can be covered through its source text alone.
            return (!command.words.isEmpty() && wildcard(pattern, command.text)) || wildcard(pattern, source);
        });
        if (!covered)
            return false;
        for (const Redirect &redirect : command.redirects) {
            // Without a target check no redirection is accepted.
            if (!targetOk || !targetOk(redirect))
                return false;
        }
    }
    // What the commands run in turn (a shell's line, a wrapped program, a
    // git alias) has to be approved as well, and followed to its end.
    const CommandWalk::Walk &walk = call.walk();
    if (!walk.certain)
        return false;
    // A write inside a text handed on is not one an approval has seen.
    for (const CommandWalk::Walk::Read &read : walk.commands) {
        // The line's own redirections went through targetOk above; deeper writes get no such check
        // and are refused outright.
        if (read.depth > 0
            && std::any_of(read.command.redirects.cbegin(), read.command.redirects.cend(),
                           [](const Redirect &r) { return r.kind == Redirect::Kind::Write; }))
            return false;
    }
    for (const CommandWalk::Walk::Program &program : walk.programs) {
        // Depth 0 was matched in the first loop. For "bash -c 'git status'", a pattern "bash *"
        // covers the outer command, but "git status" still needs a pattern that matches it.
        if (program.depth == 0)
            continue;
        const QString text = program.words.join(QLatin1Char(' '));
        if (std::none_of(patterns.cbegin(), patterns.cend(),
                         [&](const QString &pattern) { return wildcard(pattern, text); }))
            return false;
    }
    return true;
}

// ---- file paths ----------------------------------------------------------

// A path pattern: anchored at the root, or (relative) at the task copy.
struct PathPattern
{
    // pathAllowed() looks in this text for a "/" to decide whether a bare file name may match at
    // any depth.
    QString text;
    // Chooses what pathAllowed() compares: the full resolved path, or the path relative to the
    // task copy. pathDenied() ignores it and tries both.
    bool absolute = false;
    std::function<bool(const QString &)> test;
};

PathPattern nativePattern(const QString &pattern, const Place &place)
{
    const QString expanded = RulePaths::expandHome(pattern, place.home);
    return {expanded, expanded.startsWith(QLatin1Char('/')),
            [expanded](const QString &text) { return wildcard(expanded, text); }};
}

bool pathAllowed(const PathPattern &pattern, const QString &path, const Call &call)
{
    const QStringList places = call.resolvedPaths(path);
    // No known place means no approval; the loop below would otherwise fall through to true.
    if (places.isEmpty())
        return false;
    // All places must match, not just one: if a link makes the two readings of ".." differ, the
    // rule has to cover both.
    for (const QString &resolved : places) {
        if (pattern.absolute) {
            if (!pattern.test(resolved))
                return false;
            continue;
        }
        if (call.place.worktree.isEmpty())
            return false;
        const std::optional<QString> relative = RulePaths::inside(resolved, call.place.worktree);
        if (!relative)
            return false;
        // A pattern without "/" may match the file name alone. The glob "*.md" does not match
        // "docs/a.md" as a whole, since its "*" stops at "/", but it does match "a.md".
        const bool hit = pattern.test(*relative)
            || (!pattern.text.contains(QLatin1Char('/')) && pattern.test(RulePaths::lastComponent(*relative)));
        if (!hit)
            return false;
    }
    return true;
}

// One matching form is enough, and the path as written stays among them even when it cannot be
// resolved. With ".env*", the path "config/.env.local" is caught through its last component.
bool pathDenied(const PathPattern &pattern, const QString &path, const Call &call)
{
    QStringList forms{path, RulePaths::lastComponent(path)};
    for (const QString &resolved : call.resolvedPaths(path)) {
        forms << resolved << RulePaths::lastComponent(resolved);
        if (!call.place.worktree.isEmpty()) {
            if (const std::optional<QString> relative = RulePaths::inside(resolved, call.place.worktree))
                forms << *relative;
        }
    }
    return std::any_of(forms.cbegin(), forms.cend(), [&](const QString &form) { return pattern.test(form); });
}

// ---- the rule forms ------------------------------------------------------

// A read request carries its whole input as the detail: its path is the
// "file_path" member.
std::optional<QString> readPath(const QString &detail)
{
    // A detail that does not open with a brace is taken to be the path itself.
    if (!detail.startsWith(QLatin1Char('{')))
        return detail;
    // Malformed JSON gives an empty object, so it ends like a missing or non-text "file_path": no
    // path.
    const QJsonValue value = QJsonDocument::fromJson(detail.toUtf8()).object().value(QLatin1String("file_path"));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

bool detailHolds(const QString &pattern, const Call &call, const QString &detail, Mode mode,
                 const TargetCheck &targetOk)
{
    // An empty tool name is handled as a shell line.
    if (call.tool == QLatin1String("Bash") || call.tool.isEmpty()) {
        return mode == Mode::Deny ? shellDenied({pattern}, call) : shellAllowed({pattern}, call, targetOk);
    }
    // A "Read" detail with no usable path leaves this empty and is matched as plain text further
    // down.
    const std::optional<QString> filePath =
        isFileTool(call.tool) ? std::optional<QString>(detail)
        : call.tool == QLatin1String("Read") ? readPath(detail) : std::nullopt;
    if (filePath) {
        const PathPattern path = nativePattern(pattern, call.place);
        if (mode == Mode::Deny)
            return wildcard(pattern, *filePath) || pathDenied(path, *filePath, call);
        return pathAllowed(path, *filePath, call);
    }
    // Addresses, queries, tool inputs: an approval covers the whole text.
    if (mode == Mode::Allow)
        return wildcard(pattern, detail);
    return wildcard(pattern, detail) || wildcard(pattern, RulePaths::lastComponent(detail));
}

// Claude Code's glob for paths: "*" stays inside one folder, "**" crosses.
QString globRegex(const QString &glob)
{
    QString out;
    const int n = int(glob.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = glob.at(i);
        if (c == QLatin1Char('*')) {
            if (i + 1 < n && glob.at(i + 1) == QLatin1Char('*')) {
                const bool wholePart = (i == 0 || glob.at(i - 1) == QLatin1Char('/'))
                    && i + 2 < n && glob.at(i + 2) == QLatin1Char('/');
                out += wholePart ? QStringLiteral("(?:.*/)?") : QStringLiteral(".*");
                i += wholePart ? 2 : 1;
            } else {
                out += QStringLiteral("[^/]*");
            }
        } else if (c == QLatin1Char('?')) {
            out += QStringLiteral("[^/]");
        } else if (c == QLatin1Char('\\') && i + 1 < n) {
            // An escaped character is taken literally; a lone backslash at the end falls to the
            // last branch and stands for itself.
            out += QRegularExpression::escape(glob.at(++i));
        } else if (c == QLatin1Char('[')) {
            // The search skips the character right after "[", so in "[]a]" the first "]" belongs
            // to the set.
            const int close = glob.indexOf(QLatin1Char(']'), i + 2);
            QString set = close < 0 ? QString() : glob.mid(i + 1, close - i - 1);
            // An unclosed set, or one holding a backslash or "[", is not passed to the regex
            // engine; its "[" is matched literally instead.
            if (set.isEmpty() || set.contains(QLatin1Char('\\')) || set.contains(QLatin1Char('['))) {
                out += QRegularExpression::escape(c);
            } else {
                // Globs negate with "!", regular expressions with "^".
                if (set.startsWith(QLatin1Char('!')))
                    set[0] = QLatin1Char('^');
                out += QLatin1Char('[') + set + QLatin1Char(']');
                i = close;
            }
        } else {
            out += QRegularExpression::escape(c);
        }
    }
    // Anchored at both ends, so a glob cannot match merely a part of a path.
    return QRegularExpression::anchoredPattern(out);
}

// Keeps a home folder from acting as a pattern once it is put into a glob: "/home/a[1]" becomes
// "/home/a\[1\]".
QString escapedGlob(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (QStringView(u"*?[]\\").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// "Edit(//abs/**)", "Edit(~/x)", "Edit(/from/project/root)", "Edit(./x)", "Edit(x)".
PathPattern claudePathPattern(const QString &inner, const Place &place)
{
    QString glob = inner;
    bool absolute = false;
    if (glob.startsWith(QLatin1String("//"))) {
        glob = glob.mid(1);
        absolute = true;
    } else if (glob.startsWith(QLatin1String("~/"))) {
        glob = escapedGlob(place.home) + glob.mid(1);
        absolute = true;
    } else if (glob.startsWith(QLatin1Char('/'))) {
        glob = glob.mid(1);
    } else if (glob.startsWith(QLatin1String("./"))) {
        glob = glob.mid(2);
    }
    const QRegularExpression regex(globRegex(glob));
    return {glob, absolute, [regex](const QString &text) { return regex.match(text).hasMatch(); }};
}

// "*" keeps its meaning; every other character is literal.
QString claudeLiteral(const QString &text)
{
    // Unlike escapedGlob() this leaves "*" alone. "ls a?" becomes "ls a\?", which matches a real
    // question mark and no other character.
    QString out;
    for (const QChar c : text) {
        if (QStringView(u"?[]\\").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The command patterns of "Bash(<inner>)".
QStringList claudeBashPatterns(const QString &inner, Mode mode)
{
    if (inner.isEmpty() || inner == QLatin1String("*"))
        return {QStringLiteral("*")};
    // For "npm test:*", Allow gives "npm test" and "npm test *", so "npm tests" is not approved.
    // Deny gives "npm test*", which catches "npm tests" as well.
    if (inner.endsWith(QLatin1String(":*"))) {
        const QString prefix = claudeLiteral(inner.chopped(2).trimmed());
        return mode == Mode::Allow ? QStringList{prefix, prefix + QStringLiteral(" *")}
                                   : QStringList{prefix + QLatin1Char('*')};
    }
    return {claudeLiteral(inner)};
}

// Claude Code's own permission rules.
bool claudeRuleHolds(const QString &name, const QString &inner, const Call &call, Mode mode,
                     const TargetCheck &targetOk)
{
    if (name == QLatin1String("Bash")) {
        if (call.tool != QLatin1String("Bash"))
            return false;
        // Holds for the tool as a whole, so a missing detail does not matter.
        if (inner.isEmpty() || inner == QLatin1String("*"))
            return true;
        if (!call.detail)
            return false;
        const QStringList patterns = claudeBashPatterns(inner, mode);
        return mode == Mode::Deny ? shellDenied(patterns, call) : shellAllowed(patterns, call, targetOk);
    }

    static const QStringList editors{QStringLiteral("Edit"), QStringLiteral("MultiEdit"), QStringLiteral("Write"),
                                     QStringLiteral("NotebookEdit")};
    if (editors.contains(name) || name == QLatin1String("Read")) {
        // An "Edit" rule governs all four editing tools, whereas "Write(...)" or "MultiEdit(...)"
        // governs just the tool it names.
        const bool covered = name == QLatin1String("Edit") ? editors.contains(call.tool) : call.tool == name;
        if (!covered)
            return false;
        if (inner.isEmpty())
            return true;
        std::optional<QString> path = call.detail;
        if (path && call.tool == QLatin1String("Read"))
            path = readPath(*path);
        // When the path cannot be told, a deny rule applies and an allow rule does not.
        if (!path)
            return mode == Mode::Deny;
        const PathPattern pattern = claudePathPattern(inner, call.place);
        return mode == Mode::Deny ? pathDenied(pattern, *path, call) : pathAllowed(pattern, *path, call);
    }

    if (name == QLatin1String("WebFetch") && inner.startsWith(QLatin1String("domain:"))) {
        const QString domain = inner.mid(7).trimmed().toLower();
        if (call.tool != QLatin1String("WebFetch"))
            return false;
        if (domain.isEmpty())
            return mode == Mode::Deny;
        // Strict parsing rejects a malformed address instead of repairing it. A missing detail
        // gives an empty, invalid address, which is denied and never approved.
        const QUrl url(call.detail.value_or(QString()), QUrl::StrictMode);
        const QString host = url.host().toLower();
        // Approval needs the exact host. Denial extends to subdomains: "example.com" also stops
        // "docs.example.com", but not "myexample.com", because the dot is part of the comparison.
        if (mode == Mode::Allow) {
            return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
                && host == domain;
        }
        return !url.isValid() || host.isEmpty() || host == domain || host.endsWith(QLatin1Char('.') + domain);
    }

    // A form not read here: as a deny rule it stops the whole tool rather
    // than nothing; it never approves.
    return mode == Mode::Deny && call.tool == name;
}

// The command patterns an allow rule approves shell commands with; none
// for a rule about another tool or a form not read.
QStringList shellPatterns(const QString &ruleText, const QString &tool)
{
    // Recognises the rule forms in the same order as ruleHolds(). The two must stay in step, or
    // rules would mean one thing alone and another when combined.
    const QString rule = ruleText.trimmed();
    if (rule.isEmpty() || rule.startsWith(QLatin1Char('#')))
        return {};
    static const QRegularExpression claudeForm(QStringLiteral("^([A-Za-z][A-Za-z0-9_]*)\\((.*)\\)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = claudeForm.match(rule); m.hasMatch()) {
        if (m.captured(1) != QLatin1String("Bash") || tool != QLatin1String("Bash"))
            return {};
        return claudeBashPatterns(m.captured(2).trimmed(), Mode::Allow);
    }
    const int colon = rule.indexOf(QLatin1Char(':'));
    if (colon >= 0 && !rule.left(colon).contains(QLatin1Char(' ')))
        return wildcard(rule.left(colon), tool) ? QStringList{rule.mid(colon + 1).trimmed()} : QStringList{};
    // A bare tool name approves any command, hence "*".
    if (!rule.contains(QLatin1Char(' ')) && !rule.contains(QLatin1Char('*')) && rule.at(0).isUpper()
        && rule.at(0).isLetter() && wildcard(rule, tool))
        return {QStringLiteral("*")};
    return {rule};
}

// A shell line whose commands, and what they run, several allow rules
// approve between them: the rules that took part, or nothing.
std::optional<QString> allowedTogether(const QStringList &allowRules, const Call &call, const TargetCheck &targetOk)
{
    // Lets "git *" and "npm *" together approve "git pull && npm ci", which neither covers alone.
    if (!call.detail || !(call.tool == QLatin1String("Bash") || call.tool.isEmpty()))
        return std::nullopt;
    QList<std::pair<QString, QStringList>> rules;
    QStringList patterns;
    for (const QString &rule : allowRules) {
        const QStringList own = shellPatterns(rule, call.tool);
        if (own.isEmpty())
            continue;
        rules.append({rule, own});
        patterns += own;
    }
    // judge() has already tried the rules singly, so fewer than two leaves nothing new to try.
    if (rules.size() < 2 || !shellAllowed(patterns, call, targetOk))
        return std::nullopt;
    QStringList texts;
    // The parsed list has a value here because shellAllowed() returned true.
    for (const Command &command : *call.commands())
        texts << command.text << halved(command.source);
    for (const CommandWalk::Walk::Program &program : call.walk().programs)
        texts << program.words.join(QLatin1Char(' '));
    QStringList used;
    for (const auto &[rule, own] : std::as_const(rules)) {
        // A rule is named if it matches any of the texts, even one that another rule covers too.
        const bool took = std::any_of(own.cbegin(), own.cend(), [&](const QString &pattern) {
            return std::any_of(texts.cbegin(), texts.cend(), [&](const QString &text) { return wildcard(pattern, text); });
        });
        if (took)
            used << rule.trimmed();
    }
    return used.join(QStringLiteral(", "));
}

bool ruleHolds(const QString &ruleText, const Call &call, Mode mode, const TargetCheck &targetOk)
{
    const QString rule = ruleText.trimmed();
    if (rule.isEmpty() || rule.startsWith(QLatin1Char('#')))
        return false;

    static const QRegularExpression claudeForm(QStringLiteral("^([A-Za-z][A-Za-z0-9_]*)\\((.*)\\)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    // This form must be tested before the colon: "WebFetch(domain:example.com)" would otherwise be
    // split at its colon into a tool and a detail.
    if (const QRegularExpressionMatch m = claudeForm.match(rule); m.hasMatch())
        return claudeRuleHolds(m.captured(1), m.captured(2).trimmed(), call, mode, targetOk);

    const int colon = rule.indexOf(QLatin1Char(':'));
    // A space before the colon means that the colon belongs to a command: "git commit -m fix:
    // typo" is a command pattern, while "Bash:git *" names a tool.
    if (colon >= 0 && !rule.left(colon).contains(QLatin1Char(' '))) {
        const QString toolPattern = rule.left(colon);
        const QString detailPattern = rule.mid(colon + 1).trimmed();
        if (!wildcard(toolPattern, call.tool))
            return false;
        if (call.detail)
            return detailHolds(detailPattern, call, *call.detail, mode, targetOk);
        // With no detail to compare, just a pattern that accepts anything can hold.
        return detailPattern.isEmpty() || detailPattern == QLatin1String("*");
    }

    // The capital letter separates a tool name such as "WebFetch" from a one-word command such as
    // "ls", which goes on to be matched as a command.
    if (!rule.contains(QLatin1Char(' ')) && !rule.contains(QLatin1Char('*')) && rule.at(0).isUpper()
        && rule.at(0).isLetter() && wildcard(rule, call.tool)) {
        return true;
    }

    if (call.detail && (call.tool == QLatin1String("Bash") || call.tool.isEmpty()))
        return detailHolds(rule, call, *call.detail, mode, targetOk);
    return false;
}

} // namespace

bool SafetyRules::matches(const QString &rule, const QString &tool, const std::optional<QString> &detail,
                          const Place &place)
{
    // No target check is passed because Deny mode does not look at one.
    return ruleHolds(rule, Call(tool, detail, place), Mode::Deny, {});
}

QStringList SafetyRules::segments(const QString &line)
{
    static const QStringList separators{QStringLiteral("&&"), QStringLiteral("||"), QStringLiteral(";"),
                                        QStringLiteral("|"), QStringLiteral("\n")};
    return CommandWalk::splitOn(line, separators);
}

// The force flags appear twice because "git push -f*" needs the flag right after "push"; "git push
// * -f*" catches "git push origin main -f". The ".env*" rules are repeated because this form
// covers just the tool it names.
const QStringList &SafetyRules::defaultDeny()
{
    static const QStringList rules{
        QStringLiteral("rm -rf /"),
        QStringLiteral("rm -rf /*"),
        QStringLiteral("rm -rf ~"),
        QStringLiteral("rm -rf ~/*"),
        QStringLiteral("rm -rf $HOME*"),
        QStringLiteral("sudo *"),
        QStringLiteral("git push --force*"),
        QStringLiteral("git push -f*"),
        QStringLiteral("git push * --force*"),
        QStringLiteral("git push * -f*"),
        QStringLiteral("git push --delete*"),
        QStringLiteral("git reset --hard origin*"),
        QStringLiteral("chmod -R 777 *"),
        QStringLiteral("Edit:.env*"),
        QStringLiteral("Write:.env*"),
        QStringLiteral("MultiEdit:.env*"),
    };
    return rules;
}

std::optional<SafetyRules::Verdict> SafetyRules::judge(const QStringList &denyRules, const QStringList &allowRules,
                                                       const QString &tool, const std::optional<QString> &detail,
                                                       const Place &place)
{
    const Call call(tool, detail, place);
    // Runs to the end before any approval is considered, so an allow rule cannot override a deny
    // rule, wherever either stands in its list.
    for (const QString &rule : denyRules) {
        if (ruleHolds(rule, call, Mode::Deny, {}))
            return Verdict{Kind::Deny, rule};
    }

    // A redirection is what it does: a write to a file has to be allowed as
    // a write. Relative targets start in the agent's folder, unless the line
    // itself may move elsewhere first.
    auto targetOk = [&](const Redirect &redirect) {
        if (redirect.kind == Redirect::Kind::Duplicate || redirect.kind == Redirect::Kind::HereDoc)
            return true;
        // A target that is not literal cannot be compared with path rules, so it is not approved.
        if (!redirect.literal)
            return false;
        // Bash opens network connections for these names.
        if (redirect.target.startsWith(QLatin1String("/dev/tcp/"))
            || redirect.target.startsWith(QLatin1String("/dev/udp/")))
            return false;
        if (redirect.kind == Redirect::Kind::Read)
            return true;
        static const QStringList harmless{QStringLiteral("/dev/null"), QStringLiteral("/dev/stdout"),
                                          QStringLiteral("/dev/stderr")};
        if (harmless.contains(redirect.target))
            return true;
        Place written = place;
        const auto &parsed = call.commands();
        // Clearing the folder makes relative targets impossible to place, and so not approved;
        // absolute targets are still judged as usual.
        if (!parsed || std::any_of(parsed->cbegin(), parsed->cend(), movesAround))
            written.cwd.clear();
        const std::optional<Verdict> verdict =
            judge(denyRules, allowRules, QStringLiteral("Write"), redirect.target, written);
        return verdict && verdict->kind == Kind::Allow;
    };
    // A command whose later words would be denied if they ran alone (the
    // program behind a wrapper not known here, say) is left to a person.
    if (detail && (tool == QLatin1String("Bash") || tool.isEmpty())) {
        // Must come before the allow rules. The result is no verdict rather than a denial because
        // the words may be mere arguments: "echo sudo now" has the tail "sudo now", which "sudo *"
        // matches though nothing runs it.
        const std::optional<QStringList> tails = call.tailLines();
        if (!tails)
            return std::nullopt;
        for (const QString &tail : *tails) {
            // Named "Bash" even when the call's tool is empty, so that "Bash(...)" deny rules
            // apply to the tail as well.
            const Call alone(QStringLiteral("Bash"), tail, place);
            for (const QString &rule : denyRules) {
                if (ruleHolds(rule, alone, Mode::Deny, {}))
                    return std::nullopt;
            }
        }
    }
    for (const QString &rule : allowRules) {
        if (ruleHolds(rule, call, Mode::Allow, targetOk))
            return Verdict{Kind::Allow, rule};
    }
    // Comes last, so a single rule that approves the whole call is the one reported; otherwise the
    // verdict lists the rules that took part.
    if (const std::optional<QString> rules = allowedTogether(allowRules, call, targetOk))
        return Verdict{Kind::Allow, *rules};
    return std::nullopt;
}
