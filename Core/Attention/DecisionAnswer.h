#pragma once

// The decision the user just answered, shown for a moment by the island as
// the chosen button in its past tense.

#include "Foundation/IdText.h"
#include "Store/LiveRecords.h"

#include <QObject>
#include <QString>
#include <QUuid>

struct DecisionAnswer
{
    Q_GADGET
    Q_PROPERTY(Decision decision MEMBER decision)
    Q_PROPERTY(bool approve MEMBER approve)
    Q_PROPERTY(QString id READ idText)

public:
    Decision decision;
    bool approve = false;
    // Fresh for every answer, so a second answer to one decision is a new banner.
    QUuid id;

    // "Permitir" → "Permitido" and so on; other titles come back unchanged.
    static QString doneTitle(const QString &buttonTitle);

    QString idText() const { return IdText::of(id); }

    friend bool operator==(const DecisionAnswer &, const DecisionAnswer &) = default;
};

Q_DECLARE_METATYPE(DecisionAnswer)
