#pragma once

#include <QtGlobal>

#include <mutex>

// The microphone's smoothed loudness, 0 to 1, shared between the audio
// thread (which feeds it once per buffer) and the glow (which polls it on
// every frame). It is deliberately not an observed property: a level that
// changes dozens of times a second must not wake the views; they read it
// when they draw. Every access holds the lock for a few instructions.
class VoiceLevel
{
public:
    VoiceLevel() = default;
    VoiceLevel(const VoiceLevel &) = delete;
    VoiceLevel &operator=(const VoiceLevel &) = delete;

    // The one level of the program, fed by the running dictation.
    static VoiceLevel &shared();

    // Root mean square of a buffer's samples (its first channel); 0 for an
    // empty buffer or none.
    static float rms(const float *samples, qsizetype frames);
    // A buffer's RMS as a level: linear in decibels from -52 dBFS (0) to
    // -12 dBFS (1), clamped; anything that is not a number gives 0.
    static float levelOf(float rms);

    // Moves the level towards the buffer's loudness: fast up, slow down.
    void feed(float rms);
    float current() const;
    void reset();

private:
    mutable std::mutex m_lock;
    float m_value = 0;
    float m_envelope = 0;
};
