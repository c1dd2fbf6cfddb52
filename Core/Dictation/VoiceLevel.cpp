/*
 * Measures a buffer's loudness, maps it to a level and smooths that into a lock-guarded envelope
 * which other threads can read.
 */
#include "Dictation/VoiceLevel.h"

#include <algorithm>
#include <cmath>

VoiceLevel &VoiceLevel::shared()
{
    static VoiceLevel level;
    return level;
}

float VoiceLevel::rms(const float *samples, qsizetype frames)
{
    if (!samples || frames <= 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < frames; ++i)
        sum += double(samples[i]) * double(samples[i]);
    return float(std::sqrt(sum / double(frames)));
}

float VoiceLevel::levelOf(float rms)
{
    // An RMS of 0.1 is -20 dB: (-20 + 52) / 40 = 0.8. The floor keeps log10 away from zero.
    const float level = (20.0f * std::log10(std::max(rms, 0.00001f)) + 52.0f) / 40.0f;
    // a NaN fails the comparison and gives 0 as well
    if (level >= 0)
        return std::min(level, 1.0f);
    return 0;
}

void VoiceLevel::feed(float rms)
{
    const float level = levelOf(rms);
    std::lock_guard guard(m_lock);
    // From 0, a level of 0.8 lifts the envelope to 0.44 at once; silence next lowers it only to
    // about 0.405.
    const float k = level > m_envelope ? 0.55f : 0.08f;
    m_envelope += (level - m_envelope) * k;
    m_value = m_envelope;
}

float VoiceLevel::current() const
{
    std::lock_guard guard(m_lock);
    return m_value;
}

void VoiceLevel::reset()
{
    std::lock_guard guard(m_lock);
    m_value = 0;
    m_envelope = 0;
}
