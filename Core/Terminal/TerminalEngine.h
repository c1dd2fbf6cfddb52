#pragma once

#include "Terminal/OutputScanner.h"
#include "Terminal/TerminalCell.h"
#include "Terminal/TerminalGrid.h"
#include "Terminal/TerminalInput.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>

struct VTerm;
struct VTermState;

class TerminalSink;

// The terminal: libvterm parses the output and keeps the terminal's state
// (cursor, modes, pen, scroll region), the grid keeps the cells and the
// history, and the input side turns keys, mouse and pastes into input for
// the sink. The engine ties them together and tells the view what changed.
//
// Output is fed in two ways: feed() parses at once (replays, tests), and
// enqueue() parses in slices of a few milliseconds on the event loop, so a
// flood of output never keeps the GUI thread busy for long. Changes are
// announced with screenChanged() once per slice, never from inside a libvterm
// callback, and are held back while the program draws inside a synchronized
// output block.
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

    // Output of the program.
    void feed(const QByteArray &bytes);
    void enqueue(const QByteArray &bytes);
    // Output not parsed yet. A character the output so far leaves unfinished
    // is not counted: it waits for its rest, which the next output brings.
    qsizetype pendingBytes() const { return m_pendingSize; }
    void setSliceBudget(int milliseconds) { m_sliceBudgetMs = milliseconds; }

    // Size.
    int rows() const { return m_grid.rows(); }
    int columns() const { return m_grid.columns(); }
    void resize(int rows, int columns);

    // History.
    void setHistoryLimit(int lines) { m_grid.setHistoryLimit(lines); }
    int historyLimit() const { return m_grid.historyLimit(); }
    int historySize() const { return m_grid.historySize(); }
    qint64 historyBytes() const { return m_grid.historyBytes(); } // what its lines take in memory
    qint64 historyStart() const { return m_grid.historyStart(); }
    qint64 historyEnd() const { return m_grid.historyEnd(); }
    void clearHistory() { m_grid.clearHistory(); }

    // Reading. `line` accepts any line number from historyStart() up to
    // historyEnd() + rows(); others read as blank.
    void readLine(qint64 line, TerminalLine &out) const { m_grid.readLine(line, out); }
    // The line itself without copying it, or nullptr for a blank line.
    const TerminalLine *lineAt(qint64 line) const { return m_grid.lineAt(line); }
    TerminalLine screenLine(int row) const { return m_grid.screenLine(row); }
    QString screenRowText(int row) const { return m_grid.screenRowText(row); } // trailing blanks removed
    QStringList screenText(int firstRow = 0, int lastRow = -1) const { return m_grid.screenText(firstRow, lastRow); }
    QString screenTail(int lines, int lastRow = -1) const { return m_grid.screenTail(lines, lastRow); }
    QString textBetween(qint64 fromLine, int fromColumn, qint64 toLine, int toColumn) const
    {
        return m_grid.textBetween(fromLine, fromColumn, toLine, toColumn);
    }

    // State the view draws.
    QPoint cursor() const; // x = column, y = row
    bool cursorVisible() const { return m_cursorVisible; }
    bool cursorBlink() const { return m_cursorBlink; }
    CursorShape cursorShape() const { return m_cursorShape; }
    bool alternateScreen() const { return m_grid.alternateScreen(); }
    bool reverseVideo() const { return m_reverseVideo; }
    MouseMode mouseMode() const { return m_input.mouseMode(); }
    QString title() const { return m_title; }
    bool applicationCursorKeys() const { return m_input.applicationCursorKeys(); }
    bool bracketedPaste() { return m_input.bracketedPaste(); }
    bool synchronizedOutput() const { return m_syncHold; }

    // Synchronized output: the longest time changes are held back when the
    // program never ends its block.
    void setSyncTimeout(int milliseconds) { m_syncTimer.setInterval(milliseconds); }

    // Input.
    void sendKey(Key key, int modifiers = NoModifier, int number = 0) { m_input.sendKey(key, modifiers, number); }
    void sendCharacter(char32_t ch, int modifiers = NoModifier) { m_input.sendCharacter(ch, modifiers); }
    void sendText(const QString &text) { m_input.sendText(text); }
    void sendBytes(const QByteArray &bytes) { m_input.sendBytes(bytes); }
    void paste(const QString &text) { m_input.paste(text); }
    void typeMessage(const QString &text) { m_input.typeMessage(text); }
    void mouseMove(int row, int column, int modifiers) { m_input.mouseMove(row, column, modifiers); }
    void mouseButton(int button, bool pressed, int modifiers) { m_input.mouseButton(button, pressed, modifiers); }
    void focusIn() { m_input.focusIn(); }
    void focusOut() { m_input.focusOut(); }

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

    void processSlice();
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

    std::deque<QByteArray> m_pending;
    qsizetype m_pendingSize = 0;
    qsizetype m_pendingOffset = 0;
    bool m_sliceScheduled = false;
    int m_sliceBudgetMs = 5;

    bool m_syncHold = false;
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
