#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The avatar views' rules: which colour and placeholder an agent gets, how
// far the mood rings reach, the status dot's size, a task's mood, and the
// task mark's rings, badges, progress segments, spoken label and clock text.
// QML only places what these say.
class AvatarRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The Theme token that tints an agent: "coral", "text2", "blue", "green", "amber" or "text3".
    Q_INVOKABLE static QString tintToken(const QString &agent, bool maestro);
    Q_INVOKABLE static QString placeholderSymbol(const QString &agent, bool maestro);
    // A running avatar's spinning ring.
    Q_INVOKABLE static double workingRingDiameter(double size);
    // A waiting avatar's amber ring: its line and how far it grows outward.
    Q_INVOKABLE static double waitingRingWidth(double size);
    Q_INVOKABLE static double waitingRingGrow(double size);
    Q_INVOKABLE static double statusDotSize(double size);
    // "working" while running, "waiting" while waiting, else "idle".
    Q_INVOKABLE static QString moodOf(const QString &status);

    // The task mark.
    Q_INVOKABLE static double markRingWidth(double size);
    Q_INVOKABLE static double markBadgeSize(double size);
    // "exclamationmark.circle.fill", "checkmark.circle.fill" or "" (no badge).
    Q_INVOKABLE static QString markBadge(const QString &status);
    Q_INVOKABLE static QString statusText(const QString &status);
    // The mark's one spoken label: kind, state and, while running with a list, the list's progress.
    Q_INVOKABLE static QString markLabel(const QString &agent, const QString &status, int done, int total);

    // The progress ring: its line width, and each segment's reach and opacity.
    Q_INVOKABLE static double progressLineWidth(double size);
    Q_INVOKABLE static double progressGap(int total, double size);
    // The local file an address names ("" for none): a picture's address
    // carries a version query that the file itself does not.
    Q_INVOKABLE static QString fileOfUrl(const QString &url);
    // The clock text of an elapsed time: "m:ss", or "h:mm:ss" from an hour.
    Q_INVOKABLE static QString elapsedText(qint64 seconds);
};
