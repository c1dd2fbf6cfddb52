/*
 * Decides from /proc whether a shell or another program is in front of a terminal. holder() first
 * looks at the process group's leader; only when that is a shell given a command line does it read
 * the whole process table and walk down from the leader through the group's children. Nothing is
 * kept between calls, so each answer is a snapshot. Whatever cannot be read about the leader ends
 * as unknown, not as a guess.
 */
#include "Terminal/TerminalFront.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include <optional>

namespace TerminalFront {

namespace {

struct Process {
    qint64 pid = 0;
    qint64 parent = 0;
    qint64 group = 0;
    QString name;
};

// "pid (name) state ppid pgrp ...": the name may hold spaces and
// parentheses, so the fields are read after the last closing parenthesis.
std::optional<Process> readStat(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.read(4096);
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // Skips the parenthesis and the space after it: "42 (a b) S 7 42" leaves "S", "7", "42", so
    // the parent is field 1 and the group field 2.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 3)
        return std::nullopt;
    bool parentOk = false;
    bool groupOk = false;
    Process p;
    p.pid = pid;
    p.name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
    p.parent = fields.at(1).toLongLong(&parentOk);
    p.group = fields.at(2).toLongLong(&groupOk);
    if (!parentOk || !groupOk)
        return std::nullopt;
    return p;
}

// No value means the file could not be opened; a process without arguments gives an empty list,
// which holder() takes for a shell at the keyboard.
std::optional<QStringList> readArguments(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = file.read(1 << 20);
    QStringList out;
    for (const QByteArray &part : all.split('\0'))
        out << QString::fromUtf8(part);
    // Each argument ends in a zero byte, so the split leaves one empty part at the end. Only that
    // one goes; a real empty last argument stays.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Whether a shell's arguments give it a command line to run (`-c`, alone
// or among other one-letter options) rather than the keyboard to read.
bool runsCommandLine(const QStringList &arguments)
{
    // Starts behind the program's name and stops at the first operand: "bash -il -c x" is true at
    // "-c", "bash script -c" is false at "script". Long options are skipped because a "c" in
    // "--norc" means nothing here.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--"))
            return false;
        if (!arg.startsWith(QLatin1Char('-')) && !arg.startsWith(QLatin1Char('+')))
            return false;
        if (arg.startsWith(QLatin1String("--")))
            continue;
        if (arg.mid(1).contains(QLatin1Char('c')))
            return true;
    }
    return false;
}

} // namespace

QSet<QString> shellNames(const QString &own)
{
    QSet<QString> names{QStringLiteral("sh"),   QStringLiteral("bash"), QStringLiteral("dash"),
                        QStringLiteral("zsh"),  QStringLiteral("fish"), QStringLiteral("ksh"),
                        QStringLiteral("mksh"), QStringLiteral("ksh93"), QStringLiteral("pdksh"),
                        QStringLiteral("tcsh"), QStringLiteral("csh"),  QStringLiteral("ash"),
                        QStringLiteral("yash"), QStringLiteral("busybox"), QStringLiteral("nu"),
                        QStringLiteral("elvish"), QStringLiteral("xonsh"), QStringLiteral("oksh"),
                        QStringLiteral("rbash"), QStringLiteral("osh")};
    const QString name = QFileInfo(own).fileName();
    if (!name.isEmpty())
        names.insert(name.left(15)); // the kernel keeps 15 characters of a name
    return names;
}

Holder holder(qint64 group, const QSet<QString> &shells)
{
    if (group <= 0)
        return Holder::unknown;
    // A group's id is the pid of its leader. When the leader is gone, or its pid now belongs to a
    // process in another group, the check below gives unknown.
    const std::optional<Process> leader = readStat(group);
    if (!leader || leader->group != group)
        return Holder::unknown;
    if (!shells.contains(leader->name))
        return Holder::program;
    const std::optional<QStringList> arguments = readArguments(group);
    if (!arguments)
        return Holder::unknown;
    if (!runsCommandLine(*arguments))
        return Holder::shell;

    // The leader runs the launch line: the agent is what it started, in the
    // same group (a shell without job control keeps its commands there).
    QHash<qint64, QList<Process>> children;
    // One pass sorts the group's processes by parent. A process that ends between the listing and
    // the read is left out.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        const std::optional<Process> p = readStat(pid);
        if (p && p->group == group)
            children[p->parent].append(*p);
    }
    // With sh 100 starting bash 101 and that starting node 102, the walk passes 101 and answers
    // program at 102. The table is not read in one instant, so `seen` makes sure the walk ends
    // even if reused pids form a loop.
    QList<qint64> walk{group};
    QSet<qint64> seen{group};
    while (!walk.isEmpty()) {
        const qint64 parent = walk.takeLast();
        for (const Process &child : children.value(parent)) {
            if (seen.contains(child.pid))
                continue;
            seen.insert(child.pid);
            if (!shells.contains(child.name))
                return Holder::program;
            walk.append(child.pid);
        }
    }
    return Holder::shell;
}

} // namespace TerminalFront
