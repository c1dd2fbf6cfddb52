/*
 * Turns the words of a command line into text spellings that rules can be matched against. The
 * subcommand step strips any directory from the program name and skips git's own options, and the
 * forms step builds on what is left. A reset is rewritten by finding its hard option and its
 * operands; a push or send-pack is first parsed into flags and positionals, then spelled out again
 * per flag and per branch. The spellings are for comparison only and always include the command as
 * it was given, less git's own options. Nothing is kept between calls except constant lookup
 * tables.
 */
#include "Model/GitWords.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Lets "/usr/bin/git" be recognised as "git"; a word without a slash comes back unchanged.
QString lastComponent(const QString &word)
{
    const qsizetype slash = word.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? word : word.mid(slash + 1);
}

// What a push asks for, gathered from both its options and its refspecs. The two flags are
// independent: "+:old" sets both.
struct Push
{
    bool force = false;
    bool remove = false;
    QStringList positionals;
};

// Walks the words once, keeping options and positionals apart; the refspecs are judged afterwards,
// because only then is it known which positional is the remote.
Push readPush(const QStringList &args)
{
    // Options of "git push" that take the next word as their value.
    static const QSet<QString> valued{QStringLiteral("-o"), QStringLiteral("--push-option"), QStringLiteral("--repo"),
                                      QStringLiteral("--receive-pack"), QStringLiteral("--exec")};
    Push push;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &w = args[i];
        if (options && w == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && w.startsWith(QLatin1String("--"))) {
            // Cut at "=", so that "--force-with-lease=main" counts like the bare option.
            const QString name = w.section(QLatin1Char('='), 0, 0);
            push.force |= name == QLatin1String("--force") || name == QLatin1String("--force-with-lease")
                || name == QLatin1String("--force-if-includes") || name == QLatin1String("--mirror");
            push.remove |= name == QLatin1String("--delete") || name == QLatin1String("--prune");
            // The whole word is compared, not the cut name: "--repo x" skips "x", while "--repo=x"
            // already holds its value and must not swallow the next word.
            if (valued.contains(w))
                ++i;
            continue;
        }
        // A lone "-" is no option and falls through to the positionals.
        if (options && w.startsWith(QLatin1Char('-')) && w.size() > 1) {
            // A cluster of short options ("-uf"); "-o" takes the rest, or the
            // next word, as its value.
            for (qsizetype c = 1; c < w.size(); ++c) {
                const QChar letter = w.at(c);
                // Letters after "o" belong to its value: "-fo" sets force and skips the next word,
                // while "-ofd" sets nothing.
                if (letter == QLatin1Char('o')) {
                    if (c + 1 == w.size())
                        ++i;
                    break;
                }
                push.force |= letter == QLatin1Char('f');
                push.remove |= letter == QLatin1Char('d');
            }
            continue;
        }
        push.positionals.append(w);
    }
    // The first positional is the remote, so its characters are never read as refspec marks. With
    // no positionals this loop does nothing.
    for (const QString &refspec : push.positionals.mid(1)) {
        push.force |= refspec.startsWith(QLatin1Char('+'));
        push.remove |= refspec.startsWith(QLatin1Char(':')) || refspec.startsWith(QLatin1String("+:"));
    }
    return push;
}

// The branch a refspec updates on the remote: "+HEAD:refs/heads/main" and
// "main" both read "main".
QString destination(QString refspec)
{
    // The plus sign has to go first, since a refspec without a colon, such as "+main", would
    // otherwise keep it.
    if (refspec.startsWith(QLatin1Char('+')))
        refspec.remove(0, 1);
    const qsizetype colon = refspec.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        refspec = refspec.mid(colon + 1);
    // The longer prefix is tried first. Names outside these prefixes, such as "refs/tags/v1", are
    // returned whole.
    for (const QString &prefix : {QStringLiteral("refs/heads/"), QStringLiteral("heads/")}) {
        if (refspec.startsWith(prefix))
            return refspec.mid(prefix.size());
    }
    return refspec;
}

// A commit named through its remote: "@{u}", "main@{upstream}",
// "refs/remotes/origin/main", read as the remote branch they are.
QString remoteNamed(const QString &target)
{
    static const QRegularExpression upstream(QStringLiteral("@\\{(u|upstream|push)\\}"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The result is text for matching, not a name for git to resolve: "main@{u}" becomes
    // "origin/main@{u}", which a rule on "origin*" can match.
    if (upstream.match(target).hasMatch())
        return QStringLiteral("origin/") + target;
    for (const QString &prefix : {QStringLiteral("refs/remotes/"), QStringLiteral("remotes/")}) {
        if (target.startsWith(prefix))
            return target.mid(prefix.size());
    }
    return target;
}

// A hard reset however it is spelled: "--hard" anywhere among the options,
// onto a commit named through its remote.
QStringList resetForms(const QStringList &args)
{
    bool hard = false;
    QStringList operands;
    bool options = true;
    for (const QString &w : args) {
        // After "--" even a word that starts with a dash is an operand, so a "--hard" there does
        // not make the reset hard.
        if (options && w == QLatin1String("--")) {
            options = false;
        } else if (options && w.startsWith(QLatin1Char('-'))) {
            hard |= w == QLatin1String("--hard");
        } else {
            operands << w;
        }
    }
    if (!hard)
        return {};
    QStringList named;
    for (const QString &operand : std::as_const(operands))
        named << remoteNamed(operand);
    const QString prefix = QStringLiteral("git reset --hard");
    // Two spellings, operands as written and operands as remote branches: "reset -q
    // refs/remotes/origin/main --hard" gives "git reset --hard refs/remotes/origin/main" and "git
    // reset --hard origin/main". They are equal when no operand changes; the caller removes the
    // duplicate.
    return {(QStringList{prefix} + operands).join(QLatin1Char(' ')), (QStringList{prefix} + named).join(QLatin1Char(' '))};
}

} // namespace

// A returned list always has at least one word, which lets the caller use first() without
// checking.
std::optional<QStringList> GitWords::subcommand(const QStringList &words)
{
    if (words.isEmpty())
        return std::nullopt;
    const QString program = lastComponent(words.first());
    // Git's own programs for its subcommands: "git-push …" is "git push …".
    if (program.startsWith(QLatin1String("git-")) && program.size() > 4)
        return QStringList{program.mid(4)} + words.mid(1);
    if (program != QLatin1String("git"))
        return std::nullopt;
    // Git's own options that take the next word as their value.
    static const QSet<QString> valued{QStringLiteral("-C"), QStringLiteral("-c"), QStringLiteral("--git-dir"),
                                      QStringLiteral("--work-tree"), QStringLiteral("--namespace"),
                                      QStringLiteral("--config-env"), QStringLiteral("--super-prefix")};
    // For "git -C dir push origin" the "-C" moves the index onto "dir", the loop steps past it,
    // and the list starts at "push". Options with an attached value, such as "--git-dir=x", are
    // passed over as one word.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &w = words[i];
        if (!w.startsWith(QLatin1Char('-')))
            return words.mid(i);
        if (w == QLatin1String("--"))
            return std::nullopt;
        if (valued.contains(w)) {
            if (++i >= words.size())
                return std::nullopt;
        }
    }
    return std::nullopt;
}

// Example: "git push -f origin HEAD:refs/heads/main" yields that text, the same with "--force" put
// in front of its arguments, "git push origin main" and "git push --force origin main".
QStringList GitWords::forms(const QStringList &words)
{
    const std::optional<QStringList> sub = subcommand(words);
    if (!sub)
        return {};
    const QString git = QStringLiteral("git ");
    QStringList out{git + sub->join(QLatin1Char(' '))};
    if (sub->first() == QLatin1String("reset")) {
        out += resetForms(sub->mid(1));
        out.removeDuplicates();
        return out;
    }
    // "send-pack" is the push underneath "git push", and updates the same
    // branches.
    if (sub->first() != QLatin1String("push") && sub->first() != QLatin1String("send-pack"))
        return out;
    // For "push" this repeats the first entry and is dropped at the end; for "send-pack" it adds
    // the push spelling.
    out << git + QStringLiteral("push ") + sub->mid(1).join(QLatin1Char(' '));

    const QStringList args = sub->mid(1);
    const Push push = readPush(args);
    const QString rest = args.join(QLatin1Char(' '));
    QStringList flags;
    if (push.force) {
        out << git + QStringLiteral("push --force ") + rest;
        flags << QStringLiteral("--force");
    }
    if (push.remove) {
        out << git + QStringLiteral("push --delete ") + rest;
        flags << QStringLiteral("--delete");
    }
    // Branch spellings need a remote and at least one refspec; a push without them keeps only the
    // forms built above.
    if (push.positionals.size() >= 2) {
        const QString remote = push.positionals.first();
        QStringList branches;
        for (const QString &refspec : push.positionals.mid(1))
            branches << destination(refspec);
        QStringList plain{QStringLiteral("push")};
        out << git + (plain + QStringList{remote} + branches).join(QLatin1Char(' '));
        // Each branch is also spelled alone, so that a rule naming the second of several branches
        // still finds it directly after the remote.
        for (const QString &branch : std::as_const(branches)) {
            out << git + (plain + QStringList{remote, branch}).join(QLatin1Char(' '));
            for (const QString &flag : std::as_const(flags))
                out << git + (plain + QStringList{flag, remote, branch}).join(QLatin1Char(' '));
        }
    }
    out.removeDuplicates();
    return out;
}
