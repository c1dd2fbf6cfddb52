#pragma once

#include <QByteArray>

#include <functional>
#include <string>

// libvterm 0.1.4 knows neither synchronized output (DEC private mode 2026)
// nor clearing the history (CSI 3 J). This scanner finds those sequences in
// the raw output before it reaches libvterm, also when a sequence is split
// across two reads: an incomplete candidate at the end of a chunk is held
// back until the next chunk decides it.
class OutputScanner
{
public:
    enum class Event {
        BeginSync,    // CSI ? 2026 h
        EndSync,      // CSI ? 2026 l
        QuerySync,    // CSI ? 2026 $ p
        ClearHistory, // CSI 3 J (also passed on to the screen)
    };

    using DataHandler = std::function<void(const char *data, size_t size)>;
    using EventHandler = std::function<void(Event)>;

    // Splits `chunk` into plain data and events, calling the handlers in
    // stream order. The mode-2026 sequences are consumed; everything else is
    // handed on as data.
    void scan(const char *chunk, size_t size, const DataHandler &onData, const EventHandler &onEvent);
    void scan(const QByteArray &chunk, const DataHandler &onData, const EventHandler &onEvent)
    {
        scan(chunk.constData(), size_t(chunk.size()), onData, onEvent);
    }

    // Bytes held back because they may start one of the sequences.
    size_t heldBack() const { return m_carry.size(); }
    void reset() { m_carry.clear(); }

private:
    void scanBuffer(const char *buf, size_t n, const DataHandler &onData, const EventHandler &onEvent);

    std::string m_carry;
};
