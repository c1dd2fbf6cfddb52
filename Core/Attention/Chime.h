#pragma once

// Short sounds for a finished task, a new question for the user and a saved
// step. Silent unless the user turned sounds on, and never piling up: one
// kind plays at most once per 1.5 s, and a step right after a finish is
// covered by the finish.

#include "Store/LiveRecords.h"
#include "Store/StoreServices.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUrl>

#include <functional>

class Chime
{
public:
    // The process's one table of last-played times.
    static Chime &shared();

    // True when the new list holds a decision whose id the old one lacks.
    static bool isNewRequest(const QList<Decision> &old, const QList<Decision> &now);

    // The sound file and volume of each kind.
    static QUrl sound(ChimeKind kind);
    static double volume(ChimeKind kind);

    bool shouldPlay(ChimeKind kind, bool enabled, const QDateTime &now) const;
    // Records the time and plays a fresh copy of the sound when allowed.
    void play(ChimeKind kind, bool enabled, const QDateTime &now);

    // What makes the noise; the default plays the shipped WAV files through
    // Qt Multimedia. Tests put a recorder here.
    std::function<void(const QUrl &sound, double volume)> player;

private:
    QHash<int, QDateTime> m_lastPlayed;
};
