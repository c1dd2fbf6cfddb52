#pragma once

#include "Terminal/OutputScanner.h"
#include "Terminal/TerminalCell.h"
#include "Terminal/TerminalGrid.h"
#include "Terminal/TerminalInput.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

struct VTerm;
struct VTermState;

class TerminalSink;

// The terminal: libvterm parses the output and keeps the terminal's state
// (cursor, modes, pen, scroll region), the grid keeps the cells and the
// history, and the input side turns keys, mouse and pastes into input for
// the sink. The engine ties them together and tells the view what changed.
//
// Output is fed in two ways: feed() parses at once on the caller's thread
// (replays, tests), and enqueue() (or a source the engine pulls from, see
// setSource()) hands it to the parser thread, which serves every terminal in
// slices of a few milliseconds: a flood of output is parsed while the window
// draws or waits for its render thread, and never keeps the GUI thread busy.
// Changes are announced on the engine's own thread with screenChanged() once
// per slice, never from inside a libvterm callback, and are held back while
// the program draws inside a synchronized output block.
//
// The state is guarded by one lock: every reader below takes it, and a
// caller that reads lines in place (lineAt()) or wants several reads to
// agree holds it with hold(). Signals are sent with it held, so what a
// receiver reads agrees with what it is told.
//
// Lines are addressed by a line number that stays with the line: history
// lines come first, the screen's row r is line historyEnd() + r.
class TerminalEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int rows READ rows NOTIFY sizeChanged)
    Q_PROPERTY(int columns READ columns NOTIFY sizeChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool alternateScreen READ alternateScreen NOTIFY modesChanged)

public:
    enum class CursorShape { Block, Underline, Bar };
    using MouseMode = TerminalInput::MouseMode;
    using Modifier = TerminalInput::Modifier;
    static constexpr Modifier NoModifier = TerminalInput::NoModifier;
    static constexpr Modifier Shift = TerminalInput::Shift;
    static constexpr Modifier Alt = TerminalInput::Alt;
    static constexpr Modifier Ctrl = TerminalInput::Ctrl;
    using Key = TerminalInput::Key;

    explicit TerminalEngine(int rows = 24, int columns = 80, QObject *parent = nullptr);
    ~TerminalEngine() override;

    void setSink(TerminalSink *sink)
    {
        m_sink = sink;
        m_input.setSink(sink);
    }
    TerminalSink *sink() const { return m_sink; }

    using Hold = std::unique_lock<QRecursiveMutex>;
    // The engine's state held still: the parser thread waits meanwhile.
    [[nodiscard]] Hold hold() const { return Hold(m_lock); }

    // Output of the program.
    void feed(const QByteArray &bytes);
    void enqueue(const QByteArray &bytes);
    // Where the parser thread takes more output from once what was enqueued
    // is parsed: called on that thread with the most it wants, answers what
    // there is (empty when nothing waits). kick() tells the engine that the
    // source has more; drainSource() moves all it holds into the queue now,
    // behind what was taken before.
    void setSource(std::function<QByteArray(qsizetype)> source);
    void kick();
    void drainSource();
    // Output not parsed yet. A character the output so far leaves unfinished
    // is not counted: it waits for its rest, which the next output brings.
    qsizetype pendingBytes() const { return m_pendingSize; }
    void setSliceBudget(int milliseconds) { m_sliceBudgetMs = milliseconds; }

    // Size.
    int rows() const { const Hold h = hold(); return m_grid.rows(); }
    int columns() const { const Hold h = hold(); return m_grid.columns(); }
    void resize(int rows, int columns);

    // History.
    void setHistoryLimit(int lines) { const Hold h = hold(); m_grid.setHistoryLimit(lines); }
    int historyLimit() const { const Hold h = hold(); return m_grid.historyLimit(); }
    int historySize() const { const Hold h = hold(); return m_grid.historySize(); }
    qint64 historyBytes() const { const Hold h = hold(); return m_grid.historyBytes(); } // what its lines take in memory
    qint64 historyStart() const { const Hold h = hold(); return m_grid.historyStart(); }
    qint64 historyEnd() const { const Hold h = hold(); return m_grid.historyEnd(); }
    void clearHistory() { const Hold h = hold(); m_grid.clearHistory(); }

    // Reading. `line` accepts any line number from historyStart() up to
    // historyEnd() + rows(); others read as blank.
    void readLine(qint64 line, TerminalLine &out) const { const Hold h = hold(); m_grid.readLine(line, out); }
    // The line itself without copying it, or nullptr for a blank line; only
    // while the caller holds the engine (hold()).
    const TerminalLine *lineAt(qint64 line) const { return m_grid.lineAt(line); }
    TerminalLine screenLine(int row) const { const Hold h = hold(); return m_grid.screenLine(row); }
    QString screenRowText(int row) const { const Hold h = hold(); return m_grid.screenRowText(row); } // trailing blanks removed
    QStringList screenText(int firstRow = 0, int lastRow = -1) const
    {
        const Hold h = hold();
        return m_grid.screenText(firstRow, lastRow);
    }
    QString screenTail(int lines, int lastRow = -1) const { const Hold h = hold(); return m_grid.screenTail(lines, lastRow); }
    QString textBetween(qint64 fromLine, int fromColumn, qint64 toLine, int toColumn) const
    {
        const Hold h = hold();
        return m_grid.textBetween(fromLine, fromColumn, toLine, toColumn);
    }

    // State the view draws.
    QPoint cursor() const; // x = column, y = row
    bool cursorVisible() const { const Hold h = hold(); return m_cursorVisible; }
    bool cursorBlink() const { const Hold h = hold(); return m_cursorBlink; }
    CursorShape cursorShape() const { const Hold h = hold(); return m_cursorShape; }
    bool alternateScreen() const { const Hold h = hold(); return m_grid.alternateScreen(); }
    bool reverseVideo() const { const Hold h = hold(); return m_reverseVideo; }
    MouseMode mouseMode() const { const Hold h = hold(); return m_input.mouseMode(); }
    QString title() const { const Hold h = hold(); return m_title; }
    bool applicationCursorKeys() const { const Hold h = hold(); return m_input.applicationCursorKeys(); }
    bool bracketedPaste() { const Hold h = hold(); return m_input.bracketedPaste(); }
    bool synchronizedOutput() const { const Hold h = hold(); return m_syncHold; }

    // Synchronized output: the longest time changes are held back when the
    // program never ends its block.
    void setSyncTimeout(int milliseconds) { m_syncTimer.setInterval(milliseconds); }

    // Input.
    void sendKey(Key key, int modifiers = NoModifier, int number = 0)
    {
        const Hold h = hold();
        m_input.sendKey(key, modifiers, number);
    }
    void sendCharacter(char32_t ch, int modifiers = NoModifier) { const Hold h = hold(); m_input.sendCharacter(ch, modifiers); }
    void sendText(const QString &text) { const Hold h = hold(); m_input.sendText(text); }
    void sendBytes(const QByteArray &bytes) { const Hold h = hold(); m_input.sendBytes(bytes); }
    void paste(const QString &text) { const Hold h = hold(); m_input.paste(text); }
    void typeMessage(const QString &text) { const Hold h = hold(); m_input.typeMessage(text); }
    void mouseMove(int row, int column, int modifiers) { const Hold h = hold(); m_input.mouseMove(row, column, modifiers); }
    void mouseButton(int button, bool pressed, int modifiers)
    {
        const Hold h = hold();
        m_input.mouseButton(button, pressed, modifiers);
    }
    void focusIn() { const Hold h = hold(); m_input.focusIn(); }
    void focusOut() { const Hold h = hold(); m_input.focusOut(); }

Q_SIGNALS:
    // Rows firstRow..lastRow of the screen (inclusive) changed; the whole
    // screen when they span all rows. When the whole screen also moved up,
    // screenScrolled() comes first with how far: the rows are then those
    // that changed besides that move.
    void screenScrolled(int rows);
    void screenChanged(int firstRow, int lastRow);
    void sizeChanged();
    void titleChanged();
    void modesChanged();
    void bell();
    void outputProcessed();
    void inputDrained();

private:
    friend struct TerminalEngineCallbacks;
    friend class TerminalParserThread;

    // On the parser thread: one slice; whether more is known to wait.
    bool parseSlice();
    // Posts announce() to the engine's thread once until it runs.
    void announceLater();
    // Output for the program: written now on the engine's thread, from the
    // parser thread handed over to it.
    void reply(const char *bytes, size_t len);
    void flushReplies();
    bool onOwnThread() const;
    void consume(const char *data, size_t size);
    void parse(const char *data, size_t size);
    size_t finishCharacter(const char *data, size_t size);
    void onEvent(OutputScanner::Event event);
    void endSync();
    void announce();

    TerminalGrid m_grid;
    VTerm *m_vt = nullptr;
    VTermState *m_state = nullptr;
    TerminalInput m_input;
    TerminalSink *m_sink = nullptr;
    OutputScanner m_scanner;
    // The first bytes of a character whose rest has not arrived yet.
    char m_unfinished[4] = {};
    size_t m_unfinishedSize = 0;

    mutable QRecursiveMutex m_lock;

    // The queue of output for the parser thread, guarded by m_queueLock.
    std::mutex m_queueLock;
    std::deque<QByteArray> m_pending;
    std::atomic<qsizetype> m_pendingSize = 0;
    qsizetype m_pendingOffset = 0;
    std::function<QByteArray(qsizetype)> m_source;
    std::atomic<int> m_sliceBudgetMs = 5;
    // Guarded by the parser thread's own lock.
    bool m_queued = false;
    bool m_again = false;

    std::atomic_bool m_announcePosted = false;
    std::mutex m_repliesLock;
    QByteArray m_replies;

    bool m_syncHold = false;
    int m_syncSerial = 0;      // blocks begun so far
    int m_syncTimedSerial = 0; // the block the timer runs for
    QTimer m_syncTimer;

    bool m_cursorVisible = true;
    bool m_cursorBlink = true;
    CursorShape m_cursorShape = CursorShape::Block;
    bool m_reverseVideo = false;
    QString m_title;
    bool m_titlePending = false;
    bool m_modesPending = false;
    bool m_bellPending = false;
};
