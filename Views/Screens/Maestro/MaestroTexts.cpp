/*
 * Turns counts, dates and task statuses into the Portuguese wording and the few layout numbers of
 * the Maestro screen. The functions hold no state of their own. The mission header, plan section
 * and subagent card models call them from property getters and data(), so a wording changed here
 * reaches QML the next time those are read.
 */
#include "MaestroTexts.h"

#include <QLocale>

#include <cmath>

namespace MaestroTexts {

QString teamSize(qsizetype count)
{
    // Zero and negative counts share the wording for no team, so the plural choice below only sees
    // 1 or more.
    if (count <= 0)
        return QStringLiteral("nenhum subagente ainda");
    return QString::number(count) + (count == 1 ? QStringLiteral(" subagente") : QStringLiteral(" subagentes"));
}

QString readyLabel(qsizetype count)
{
    // Zero takes the plural too.
    return count == 1 ? QStringLiteral("pronta") : QStringLiteral("prontas");
}

QString stat(qsizetype count, const QString &label)
{
    return QString::number(count) + QLatin1Char(' ') + label;
}

int constellationHeight(qsizetype count)
{
    if (count <= 0)
        return 120;
    return count <= 2 ? 160 : 236;
}

double islandGap(double overhang)
{
    // The comparison is negated so that a NaN overhang also gives 0; `overhang <= 4` would let it
    // through to the rounding.
    if (!(overhang > 4))
        return 0;
    // An overhang of 4.5 makes 14.5 and so 15; the smallest gap other than 0 is 14.
    return std::round(overhang + 10); // std::round takes halves away from zero
}

bool gapChanges(double current, double wanted)
{
    // A difference of exactly 1 keeps the current gap: from 14, a wanted 15 is ignored and 16 is
    // taken.
    return std::abs(wanted - current) > 1;
}

QString cardTooltip(const QString &title, const QString &agentName, TaskStatus status)
{
    return title + QLatin1Char('\n') + agentName + QStringLiteral(" · ") + statusLabel(status)
        + QStringLiteral(" · abrir a tarefa");
}

QString cardAccessibleName(const QString &title, TaskStatus status)
{
    return title + QStringLiteral(", ") + statusLabel(status);
}

QStringList summaryParts(const std::optional<QString> &age, int done, int total, int working)
{
    QStringList parts;
    if (age)
        parts.append(*age);
    // The test is on total, so a team with nothing ready still reads "0 de 3 prontas". The plural
    // follows total as well: "1 de 3 prontas".
    if (total >= 1)
        parts.append(QString::number(done) + QStringLiteral(" de ") + QString::number(total)
                     + (total == 1 ? QStringLiteral(" pronta") : QStringLiteral(" prontas")));
    if (working >= 1)
        parts.append(QString::number(working) + QStringLiteral(" trabalhando"));
    return parts;
}

QString waitingText(int waiting)
{
    // The separator is part of the text, so it disappears together with the count.
    if (waiting < 1)
        return QString();
    return QStringLiteral(" · ") + QString::number(waiting)
        + (waiting == 1 ? QStringLiteral(" precisa") : QStringLiteral(" precisam"))
        + QStringLiteral(" de você");
}

double fraction(int done, int total)
{
    // Both counts become double first; as integers, 1 / 3 would give 0.
    return total > 0 ? double(done) / double(total) : 0.0;
}

QString percentText(double fraction)
{
    // 2 of 3 gives 66.67 and reads "67 por cento"; 1 of 8 gives 12.5 and reads 13.
    return QString::number(qint64(std::round(fraction * 100))) + QStringLiteral(" por cento");
}

namespace {

// The app speaks Brazilian Portuguese whatever the system's locale; some
// short styles still carry seconds, which these lines never show.
QString shortTimeFormat(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1Char('s')))
        format = QStringLiteral("HH:mm");
    return format;
}

} // namespace

QString updatedText(const QDateTime &date)
{
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    // The date goes to the local zone before its time is taken, since time() alone gives the hour
    // in the zone the date carries.
    return QStringLiteral("atualizado ") + locale.toString(date.toLocalTime().time(), shortTimeFormat(locale));
}

QString versionDate(const QDateTime &date)
{
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    // Converted once for both halves: near midnight the UTC day can differ from the local one.
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ")
        + locale.toString(local.time(), shortTimeFormat(locale));
}

QString olderToggle(qsizetype older)
{
    return QStringLiteral("Versões anteriores (") + QString::number(older) + QLatin1Char(')');
}

} // namespace MaestroTexts
