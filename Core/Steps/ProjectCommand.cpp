/*
 * Supplies the pieces for running a project command through the user's shell: which shell, which
 * environment, the script text, and the clean-up of what comes back. The functions share no state,
 * and the caller puts them together around its own process call.
 */
#include "Steps/ProjectCommand.h"

#include "Foundation/ShellQuote.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <pwd.h>
#include <unistd.h>

namespace ProjectCommand {

QString loginShell()
{
    const QString fromEnv = qEnvironmentVariable("SHELL");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // SHELL is taken as it stands, but the account's shell must be executable, or /bin/sh is used.
    if (const passwd *pw = getpwuid(getuid())) {
        if (pw->pw_shell && *pw->pw_shell) {
            const QString account = QString::fromLocal8Bit(pw->pw_shell);
            if (QFileInfo(account).isExecutable())
                return account;
        }
    }
    return QStringLiteral("/bin/sh");
}

Environment environment(const Environment &extraBeforeFilter)
{
    Environment env;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString &key : system.keys())
        env.insert(key, system.value(key));
    for (auto it = extraBeforeFilter.cbegin(); it != extraBeforeFilter.cend(); ++it)
        env.insert(it.key(), it.value());
    // Filtering last also strips the extras, so a caller that needs a VARNEL_ variable must insert
    // it into the returned map. erase() yields the next entry, hence no increment in that branch.
    for (auto it = env.begin(); it != env.end();) {
        const QString &key = it.key();
        if (key.startsWith(QStringLiteral("VARNEL_")) || key == QStringLiteral("CLAUDECODE")
            || key.startsWith(QStringLiteral("CLAUDE_CODE_")))
            it = env.erase(it);
        else
            ++it;
    }
    return env;
}

QString script(const QString &folder, const QString &command)
{
    // With && the command does not run in the wrong folder when cd fails. The folder is quoted;
    // the command is left for the shell to interpret.
    return QStringLiteral("cd ") + shellQuote(folder) + QStringLiteral(" && ") + command;
}

QString stripEscapes(const QString &text)
{
    // "ESC[1;31merror ESC[0m" loses both sequences and keeps the text between them.
    static const QRegularExpression pattern(QStringLiteral("\\x{1B}\\[[0-9;?]*[A-Za-z]"));
    QString out = text;
    out.remove(pattern);
    return out;
}

QByteArray withoutShellNotices(const QByteArray &err)
{
    // The shell says these in the user's language: the Brazilian texts too.
    static const QRegularExpression notice(QStringLiteral(
        "cannot set terminal process group|no job control in this shell|can't access tty; job control turned off"
        "|impossível definir grupo do processo do terminal|nenhum controle de trabalho neste shell"));
    const QList<QByteArray> lines = err.split('\n');
    QByteArray kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (notice.match(QString::fromUtf8(line)).hasMatch())
            continue;
        kept += line;
        // Splitting "a\n" gives "a" and an empty last piece, so adding the newline only between
        // pieces restores the input exactly when nothing is dropped.
        if (i + 1 < lines.size())
            kept += '\n';
    }
    return kept;
}

} // namespace ProjectCommand
