#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A shell command line read the way bash reads it, far enough to say which
// simple commands it runs (those inside command and process substitutions
// included) and which files it reads or writes through redirections. Any
// construct it cannot follow with confidence makes the whole line unreadable.
namespace ShellLine {

struct Redirect
{
    enum class Kind {
        Read,      // "<", "<&word"
        Write,     // ">", ">>", ">|", "&>", "&>>", "<>", ">&word"
        Duplicate, // "2>&1", ">&-", "<&3": no file involved
        HereDoc,   // "<<", "<<-", "<<<": text given in the line itself
    };
    Kind kind;
    // The target with quotes and escapes removed.
    QString target;
    // False when the shell would expand the target (variables, globs,
    // substitutions, "~user"), so the file it names is not known here.
    bool literal = true;
    // For a here-string or here-document: the text the command reads, as
    // written (quotes of a here-string removed).
    QString text;
};

struct Command
{
    // The words as written (quotes kept), one space between them.
    QString text;
    // The words as the program receives them (quotes and escapes removed).
    QString plain;
    QStringList words;
    // The same words as written, quotes kept.
    QStringList raws;
    // The command as written, redirections included, trimmed.
    QString source;
    QList<Redirect> redirects;
};

// Every simple command of the line, those inside substitutions included;
// nothing when the line cannot be read with confidence.
std::optional<QList<Command>> parse(const QString &line);

} // namespace ShellLine
