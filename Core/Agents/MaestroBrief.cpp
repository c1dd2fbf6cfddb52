/*
 * Produces the Maestro's brief by filling the marked places of a fixed template and putting a
 * title line on top. The shorter markdown() only adds the installed tool's path and calls the full
 * one. That one gathers all values first, the team list among them, and then copies the template
 * piece by piece.
 */
#include "Agents/MaestroBrief.h"

#include "Agents/MaestroBriefText.h"
#include "Foundation/Paths.h"

#include <QDir>

namespace MaestroBrief {
namespace {

QString body()
{
    // Decoded once, on the first call, and reused by every later brief.
    static const QString text = QString::fromUtf8(maestroBriefBody);
    return text;
}

QString teamList(const QList<AgentProfile> &profiles)
{
    QStringList lines;
    for (const AgentProfile &p : profiles) {
        // Disabled profiles are left out, so a team with none enabled reads the same as an empty
        // one.
        if (!p.enabled)
            continue;
        QString line = QStringLiteral("- **") + p.name + QStringLiteral("** — ") + p.briefSummary();
        if (!p.strengths.isEmpty())
            line += QStringLiteral(" · bom em: ") + p.strengths;
        // The plural follows the limit: 1 gives "até 1 tarefa ao mesmo tempo", 3 gives "até 3
        // tarefas ao mesmo tempo".
        line += QStringLiteral(" · até ") + QString::number(p.maxParallel) + QStringLiteral(" tarefa")
            + (p.maxParallel == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" ao mesmo tempo");
        lines << line;
    }
    if (lines.isEmpty())
        return QStringLiteral("- (ninguém cadastrado ainda — peça pro usuário abrir \"Agentes e contas\")");
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString markdown(const Project &project, const QList<AgentProfile> &profiles,
                 const std::optional<AgentProfile> &, const QString &toolPath)
{
    QString memory = project.memory.value_or(QString()).trimmed();
    if (memory.isEmpty())
        memory = QStringLiteral("(vazia)");

    // Fill the places in one pass so a value that happens to hold another
    // placeholder's text is never expanded again.
    const QMap<QString, QString> values{
        {QStringLiteral("{{project name}}"), project.name},
        {QStringLiteral("{{project path}}"), project.path},
        {QStringLiteral("{{team}}"), teamList(profiles)},
        {QStringLiteral("{{memory}}"), memory},
        {QStringLiteral("{{tool path}}"), toolPath},
    };
    const QString source = body();
    QString filled;
    qsizetype pos = 0;
    while (pos < source.size()) {
        const qsizetype open = source.indexOf(QLatin1String("{{"), pos);
        if (open < 0) {
            filled += source.mid(pos);
            break;
        }
        const qsizetype close = source.indexOf(QLatin1String("}}"), open);
        // The key keeps its braces, as the keys of the map do. Without a closing pair it is empty,
        // which matches no entry.
        const QString key = close < 0 ? QString() : source.mid(open, close + 2 - open);
        filled += source.mid(pos, open - pos);
        if (values.contains(key)) {
            filled += values.value(key);
            pos = close + 2;
        } else {
            // Text that is no known place is kept: only the two braces are copied and the scan
            // goes on right behind them. In "{{x {{team}}" the first pair stays as text and the
            // team is still filled in.
            filled += source.mid(open, 2);
            pos = open + 2;
        }
    }
    return QStringLiteral("# Você é o Maestro do Varnel\n\n") + filled;
}

QString markdown(const Project &project, const QList<AgentProfile> &profiles,
                 const std::optional<AgentProfile> &maestro)
{
    return markdown(project, profiles, maestro, QDir(Paths::bin()).filePath(QStringLiteral("varnel")));
}

} // namespace MaestroBrief
