/*
 * Defines plain value types that are copied, compared by value and handed to QML as gadgets. QML
 * sees ids and enums as text through read-only properties, while C++ works with the typed fields.
 * Equality takes in every field, ids and dates included, so a record raised again with the same
 * words counts as a different value.
 */
#pragma once

// The small value records the store raises while the application runs:
// the task screen's tabs, questions put to the user, island flashes,
// orchestra pulses and rewinds. None of them is ever written to a file.

#include "Model/QmlValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>

// The task screen's tabs, in their on-screen order. The raw value is the
// tab's title.
enum class PanelTab { agent, changes, browser };

QString panelTabTitle(PanelTab tab);
// Only the exact title (letters, accents and case) makes a tab.
std::optional<PanelTab> panelTabFromTitle(const QString &title);
// Together with `fromQml` below, this lets a tab cross into QML as its title and come back:
// `changes` goes out as "Mudanças" and that text returns `changes`.
QVariant toQmlImpl(PanelTab tab);

namespace StoreQml {
// A value that is not one of the titles gives none, not a default tab, so the caller must handle a
// refused value.
template<>
inline std::optional<PanelTab> fromQml<PanelTab>(const QVariant &v)
{
    return panelTabFromTitle(v.toString());
}
} // namespace StoreQml

// A question about one task. `text` and `kind` are filled for each one made by `make`; the
// optional fields carry extras that may be absent.
struct Decision
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString taskID READ taskIDText)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString kind READ kindName)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(QVariant detail READ detailValue)
    Q_PROPERTY(QVariant plan READ planValue)
    Q_PROPERTY(QVariant reason READ reasonValue)
    Q_PROPERTY(QVariant request READ requestValue)

public:
    // `kindName()` turns these into the words QML compares, so a new kind needs its case there, or
    // QML gets an empty string.
    enum class Kind { permission, approval, trust, browse, budget };

    // Identifies this question, not its task: two questions about one task share `taskID` but have
    // different ids.
    QUuid id;
    QUuid taskID;
    QString text;
    Kind kind = Kind::permission;
    QDateTime date;
    std::optional<QString> request;
    std::optional<QString> detail;
    // Has no property, so QML cannot read it; only C++ code can.
    std::optional<QByteArray> always;
    std::optional<QString> plan;
    std::optional<QString> reason;

    // A new question with a fresh id, raised now.
    static Decision make(const QUuid &taskID, const QString &text, Kind kind,
                         const QDateTime &now);

    QString idText() const;
    QString taskIDText() const;
    QString kindName() const;
    // An unset optional becomes an invalid QVariant, which QML sees as undefined, so it stays
    // distinct from a text that is set but empty. The three getters below do the same.
    QVariant detailValue() const { return detail ? QVariant(*detail) : QVariant(); }
    QVariant planValue() const { return plan ? QVariant(*plan) : QVariant(); }
    QVariant reasonValue() const { return reason ? QVariant(*reason) : QVariant(); }
    QVariant requestValue() const { return request ? QVariant(*request) : QVariant(); }

    friend bool operator==(const Decision &, const Decision &) = default;
};

// Lets decisions be kept in QSet or used as QHash keys.
size_t qHash(const Decision &d, size_t seed = 0);

// Unlike a decision, it has no optional parts: `make` fills every field.
struct IslandFlash
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString taskID READ taskIDText)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString kind READ kindName)
    Q_PROPERTY(QDateTime date MEMBER date)

public:
    enum class Kind { done, merged, pr, blocked };

    QUuid id;
    QUuid taskID;
    QString text;
    Kind kind = Kind::done;
    QDateTime date;

    static IslandFlash make(const QUuid &taskID, const QString &text, Kind kind,
                            const QDateTime &now);

    QString idText() const;
    QString taskIDText() const;
    QString kindName() const;

    friend bool operator==(const IslandFlash &, const IslandFlash &) = default;
};

// Carries no task id; in the live state, pulses are kept in a map whose key is a QUuid.
struct OrchestraPulse
{
    Q_GADGET
    Q_PROPERTY(QString direction READ directionName)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QDateTime date MEMBER date)

public:
    enum class Direction { toAgent, toMaestro };

    Direction direction = Direction::toAgent;
    // Null until the creator sets it, since there is no `make` here; the same holds for the id of
    // `RewindEvent`.
    QUuid id;
    QDateTime date;

    QString directionName() const;
    QString idText() const;

    friend bool operator==(const OrchestraPulse &, const OrchestraPulse &) = default;
};

struct RewindEvent
{
    Q_GADGET
    Q_PROPERTY(int from MEMBER from)
    Q_PROPERTY(int to MEMBER to)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QDateTime date MEMBER date)

public:
    // Both ends start at 0, so a default record describes no movement.
    int from = 0;
    int to = 0;
    QUuid id;
    QDateTime date;

    QString idText() const;

    friend bool operator==(const RewindEvent &, const RewindEvent &) = default;
};

Q_DECLARE_METATYPE(Decision)
Q_DECLARE_METATYPE(IslandFlash)
Q_DECLARE_METATYPE(OrchestraPulse)
Q_DECLARE_METATYPE(RewindEvent)
