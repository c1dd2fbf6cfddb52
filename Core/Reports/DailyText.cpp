/*
 * Turns a DailyReport's figures into Brazilian Portuguese text, keeping no state and leaving the
 * report as it is. The short functions word single labels, while plainText assembles the whole
 * summary from top to bottom: date, totals, agents, tasks, pending tasks. Both paths share
 * dayText, counted and the model's own label functions.
 */
#include "Reports/DailyText.h"

#include "Model/TokenText.h"

#include <QLocale>
#include <QStringList>

namespace DailyText {

QString dayText(const QDateTime &day, const QTimeZone &zone)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The moment moves into the zone before its date is taken: 01:00 UTC on the 18th reads as the
    // 17th at UTC−3. The quotes keep "de" literal in the date pattern.
    return brazil.toString(day.toTimeZone(zone).date(), QStringLiteral("dddd, d 'de' MMMM"));
}

QString counted(qint64 n, const QString &word)
{
    // The plural is a bare "s", so this suits only words that form it that way. Zero takes the
    // plural too: "0 passos", "1 passo".
    return QString::number(n) + QLatin1Char(' ') + word + (n == 1 ? QString() : QStringLiteral("s"));
}

QString tokensTile(qint64 tokens)
{
    if (tokens == 0)
        return QStringLiteral("–");
    return tokenText(tokens).remove(QStringLiteral(" tokens"));
}

QString tokensColumn(qint64 tokens)
{
    return tokens >= 1 ? tokenText(tokens) : QStringLiteral("–");
}

bool readsDelivered(const DailyReport::Entry &entry)
{
    // Delivery is a fact of the day and the status is the task's own, so a delivered task that is
    // running or waiting reads by its status instead.
    return entry.delivered && entry.status != TaskStatus::running && entry.status != TaskStatus::waiting;
}

QString statusText(const DailyReport::Entry &entry)
{
    return readsDelivered(entry) ? QStringLiteral("No projeto") : statusLabel(entry.status);
}

QString subtitle(const DailyReport::Entry &entry)
{
    QStringList parts;
    if (!entry.project.isEmpty())
        parts.append(entry.project);
    if (!entry.agent.isEmpty())
        parts.append(entry.agent);
    // Only the parts that exist are joined, so a missing project gives just the agent, with no
    // stray separator.
    return parts.join(QStringLiteral(" · "));
}

QString plainText(const DailyReport &report, const QTimeZone &zone)
{
    QStringList lines;
    lines.append(QStringLiteral("Resumo do dia — ") + dayText(report.day, zone));

    qint64 steps = 0;
    for (const DailyReport::Entry &e : report.entries)
        steps += e.steps;
    const QList<DailyReport::Entry> delivered = report.delivered();
    // Three steps over one task with nothing delivered gives "3 passos · 1 tarefa · 0 levadas pro
    // projeto"; the token part joins only from 1 up.
    QString summary = counted(steps, QStringLiteral("passo")) + QStringLiteral(" · ")
        + counted(report.entries.size(), QStringLiteral("tarefa")) + QStringLiteral(" · ")
        + counted(delivered.size(), QStringLiteral("levada")) + QStringLiteral(" pro projeto");
    if (report.tokens() >= 1)
        summary += QStringLiteral(" · ") + tokenText(report.tokens());
    lines.append(summary);

    const QList<DailyReport::AgentTotal> agents = report.agents();
    if (!agents.isEmpty()) {
        // An empty string becomes a blank line in the join, which sets each section apart from the
        // one before.
        lines.append(QString());
        lines.append(QStringLiteral("Por agente"));
        for (const DailyReport::AgentTotal &a : agents) {
            QString line = QStringLiteral("- ") + a.name + QStringLiteral(": ") + counted(a.tasks, QStringLiteral("tarefa"))
                + QStringLiteral(", ") + counted(a.steps, QStringLiteral("passo"));
            if (a.tokens >= 1)
                line += QStringLiteral(", ") + tokenText(a.tokens);
            lines.append(line);
        }
    }
    if (!report.entries.isEmpty()) {
        lines.append(QString());
        lines.append(QStringLiteral("Tarefas"));
        for (const DailyReport::Entry &e : report.entries) {
            QString line = QStringLiteral("- ") + e.title + QStringLiteral(" (") + e.project + QStringLiteral(" · ")
                + e.agent + QStringLiteral("): +") + QString::number(e.added) + QStringLiteral(" −")
                + QString::number(e.deleted);
            // The task's status, then that it was taken to the project.
            line += QStringLiteral(", ") + statusLabel(e.status).toLower();
            if (e.delivered)
                line += QStringLiteral(", levada pro projeto");
            if (e.pr)
                line += QStringLiteral(", PR ") + *e.pr;
            lines.append(line);
        }
    }
    const QList<DailyReport::Entry> pending = report.pending();
    if (!pending.isEmpty()) {
        lines.append(QString());
        lines.append(QStringLiteral("Ficou pendente"));
        for (const DailyReport::Entry &e : pending)
            lines.append(QStringLiteral("- ") + e.title + QStringLiteral(" (") + e.agent + QStringLiteral("): ")
                         + statusLabel(e.status).toLower());
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace DailyText
