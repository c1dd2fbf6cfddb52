#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

// The small rules of the diff rows, for their QML: the sign of a line, the
// fold label, the entrance of fresh rows and the change ruler.
class DiffRowFacts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DiffRowFacts(QObject *parent = nullptr);

    // A row animates its entrance only while reduce motion is off, for the
    // first 48 rows of a list and within 0.6 s of the list being shown.
    static bool cascadeAnimates(int index, const QDateTime &since, const QDateTime &now, bool reduceMotion);

    Q_INVOKABLE QString sign(const QString &kind) const;
    Q_INVOKABLE QString foldLabel(int count) const;
    Q_INVOKABLE bool cascade(int index, const QDateTime &since, bool reduceMotion) const;
    // Ruler: the block a click picks (-1: none), its band, its name.
    Q_INVOKABLE int rulerPick(const QVariant &ticks, double y, double height) const;
    Q_INVOKABLE QVariantMap rulerBand(const QVariant &viewport, double height) const;
    Q_INVOKABLE QString rulerName(const QVariant &ticks) const;
};
