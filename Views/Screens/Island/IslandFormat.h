#pragma once

// The island's readouts for its QML pieces: the work clock since a moment
// (by the store's clock) and the parts of a token readout.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class IslandFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit IslandFormat(QObject *parent = nullptr);

    // The clock text of the whole seconds from `since` to now ("00:00" for a
    // moment in the future).
    Q_INVOKABLE QString clockSince(const QDateTime &since) const;
    // The readout without its leading "↓", or the whole text without one.
    Q_INVOKABLE static QString tokenDigits(const QString &text);
    Q_INVOKABLE static bool tokenArrow(const QString &text);
};
