/*
 * Builds the live records and gives their enums and ids the text form that QML reads. The two
 * `make` functions stamp a fresh id and the caller's time, and the name functions map each enum
 * value to a fixed word. Tab titles work in both directions, with the reverse lookup built on the
 * forward one.
 */
#include "Store/LiveRecords.h"
#include "Foundation/IdText.h"

#include <QHash>

namespace {

QString upperId(const QUuid &id)
{
    return IdText::of(id);
}

} // namespace

QString panelTabTitle(PanelTab tab)
{
    switch (tab) {
    case PanelTab::agent:
        return QStringLiteral("Agente");
    case PanelTab::changes:
        return QStringLiteral("Mudanças");
    case PanelTab::browser:
        return QStringLiteral("Navegador");
    }
    return QString();
}

// Compares against `panelTabTitle`, so the titles are written once. A new tab must also join this
// list, or its title will not be found.
std::optional<PanelTab> panelTabFromTitle(const QString &title)
{
    for (PanelTab tab : {PanelTab::agent, PanelTab::changes, PanelTab::browser}) {
        if (panelTabTitle(tab) == title)
            return tab;
    }
    return std::nullopt;
}

QVariant toQmlImpl(PanelTab tab)
{
    return panelTabTitle(tab);
}

// Sets only the fields every question has; request, detail, always, plan and reason stay unset for
// the caller to fill in.
Decision Decision::make(const QUuid &taskID, const QString &text, Kind kind,
                        const QDateTime &now)
{
    Decision d;
    d.id = QUuid::createUuid();
    d.taskID = taskID;
    d.text = text;
    d.kind = kind;
    d.date = now;
    return d;
}

QString Decision::idText() const { return upperId(id); }
QString Decision::taskIDText() const { return upperId(taskID); }

QString Decision::kindName() const
{
    switch (kind) {
    case Kind::permission:
        return QStringLiteral("permission");
    case Kind::approval:
        return QStringLiteral("approval");
    case Kind::trust:
        return QStringLiteral("trust");
    case Kind::browse:
        return QStringLiteral("browse");
    case Kind::budget:
        return QStringLiteral("budget");
    }
    return QString();
}

// Covers the same fields as `operator==`, so equal decisions hash alike; a field added to the
// struct can be added here too. An unset optional and an empty one share a hash though they
// compare unequal, which costs a collision but breaks no lookup.
size_t qHash(const Decision &d, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, d.id);
    seed = combine(seed, d.taskID);
    seed = combine(seed, d.text);
    seed = combine(seed, int(d.kind));
    seed = combine(seed, d.date);
    seed = combine(seed, d.request.value_or(QString()));
    seed = combine(seed, d.detail.value_or(QString()));
    seed = combine(seed, d.always.value_or(QByteArray()));
    seed = combine(seed, d.plan.value_or(QString()));
    seed = combine(seed, d.reason.value_or(QString()));
    return seed;
}

// The time comes from the caller, but the id is new on each call, so two flashes made from the
// same arguments still differ.
IslandFlash IslandFlash::make(const QUuid &taskID, const QString &text, Kind kind,
                              const QDateTime &now)
{
    IslandFlash f;
    f.id = QUuid::createUuid();
    f.taskID = taskID;
    f.text = text;
    f.kind = kind;
    f.date = now;
    return f;
}

QString IslandFlash::idText() const { return upperId(id); }
QString IslandFlash::taskIDText() const { return upperId(taskID); }

QString IslandFlash::kindName() const
{
    switch (kind) {
    case Kind::done:
        return QStringLiteral("done");
    case Kind::merged:
        return QStringLiteral("merged");
    case Kind::pr:
        return QStringLiteral("pr");
    case Kind::blocked:
        return QStringLiteral("blocked");
    }
    return QString();
}

QString OrchestraPulse::directionName() const
{
    return direction == Direction::toAgent ? QStringLiteral("toAgent")
                                           : QStringLiteral("toMaestro");
}

QString OrchestraPulse::idText() const { return upperId(id); }

QString RewindEvent::idText() const { return upperId(id); }
