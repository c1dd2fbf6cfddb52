#pragma once

#include "Terminal/OutputScanner.h"
#include "Terminal/TerminalCell.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <vector>

struct VTerm;
struct VTermState;

class TerminalSink;

// The terminal's screen. libvterm parses the output and keeps the terminal's
// state (cursor, modes, pen, scroll region); the cells of the main and the
// alternate screen and the bounded history are kept here. Scrolling rotates
// rows instead of copying the whole screen (libvterm's own screen copies it
// for every line, which made long output slow), and a row that leaves the
// top goes into the history without its trailing blanks. The class
// also tracks what changed and turns keys, mouse and pastes into input for
// the sink.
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
    enum class MouseMode { None, Click, Drag, Move };
    // Key modifiers as libvterm numbers them.
    enum Modifier { NoModifier = 0, Shift = 1, Alt = 2, Ctrl = 4 };

    explicit TerminalEngine(int rows = 24, int columns = 80, QObject *parent = nullptr);
    ~TerminalEngine() override;

    void setSink(TerminalSink *sink) { m_sink = sink; }
    TerminalSink *sink() const { return m_sink; }

    // Output of the program.
    void feed(const QByteArray &bytes);
    void enqueue(const QByteArray &bytes);
    qsizetype pendingBytes() const { return m_pendingSize; }
    void setSliceBudget(int milliseconds) { m_sliceBudgetMs = milliseconds; }

    // Size.
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    void resize(int rows, int columns);

    // History.
    void setHistoryLimit(int lines);
    int historyLimit() const { return m_historyLimit; }
    int historySize() const { return int(m_history.size()); }
    qint64 historyStart() const { return m_historyEnd - qint64(m_history.size()); }
    qint64 historyEnd() const { return m_historyEnd; }
    void clearHistory();

    // Reading. `line` accepts any line number from historyStart() up to
    // historyEnd() + rows(); others read as blank.
    void readLine(qint64 line, TerminalLine &out) const;
    // The line itself without copying it, or nullptr for a blank line.
    const TerminalLine *lineAt(qint64 line) const;
    TerminalLine screenLine(int row) const;
    QString screenRowText(int row) const; // trailing blanks removed
    QStringList screenText(int firstRow = 0, int lastRow = -1) const;
    QString textBetween(qint64 fromLine, int fromColumn, qint64 toLine, int toColumn) const;

    // State the view draws.
    QPoint cursor() const; // x = column, y = row
    bool cursorVisible() const { return m_cursorVisible; }
    bool cursorBlink() const { return m_cursorBlink; }
    CursorShape cursorShape() const { return m_cursorShape; }
    bool alternateScreen() const { return m_altScreen; }
    bool reverseVideo() const { return m_reverseVideo; }
    MouseMode mouseMode() const { return m_mouseMode; }
    QString title() const { return m_title; }
    bool applicationCursorKeys() const;
    bool synchronizedOutput() const { return m_syncHold; }

    // Synchronized output: the longest time changes are held back when the
    // program never ends its block.
    void setSyncTimeout(int milliseconds) { m_syncTimer.setInterval(milliseconds); }

    // Input.
    enum class Key {
        Enter, Tab, Backspace, Escape, Up, Down, Left, Right, Insert, Delete,
        Home, End, PageUp, PageDown, KeypadEnter, Function, // Function: F1.. via `number`
    };
    void sendKey(Key key, int modifiers = NoModifier, int number = 0);
    void sendCharacter(char32_t ch, int modifiers = NoModifier);
    void sendText(const QString &text);
    void sendBytes(const QByteArray &bytes);
    void paste(const QString &text);
    void mouseMove(int row, int column, int modifiers);
    void mouseButton(int button, bool pressed, int modifiers);
    void focusIn();
    void focusOut();

Q_SIGNALS:
    // Rows firstRow..lastRow of the screen (inclusive) changed; the whole
    // screen when they span all rows.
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
    void onEvent(OutputScanner::Event event);
    void endSync();
    void markDirty() { markRows(0, m_rows - 1); }
    void markRows(int first, int last)
    {
        m_dirty = true;
        m_dirtyFirst = std::min(m_dirtyFirst, first);
        m_dirtyLast = std::max(m_dirtyLast, last);
    }
    void announce();
    void writeOut(const char *bytes, size_t len);
    // Screen cells, driven by libvterm's state callbacks.
    // Each screen is a ring of rows: scrolling the whole screen only moves
    // where row 0 starts. normalize() puts row 0 first again for the rarer
    // operations that work on the plain vector.
    std::vector<TerminalLine> &grid() { return m_grids[m_altScreen ? 1 : 0]; }
    const std::vector<TerminalLine> &grid() const { return m_grids[m_altScreen ? 1 : 0]; }
    TerminalLine &rowAt(int row)
    {
        const int index = m_first[m_altScreen ? 1 : 0] + row;
        return grid()[size_t(index >= m_rows ? index - m_rows : index)];
    }
    const TerminalLine &rowAt(int row) const
    {
        const int index = m_first[m_altScreen ? 1 : 0] + row;
        return grid()[size_t(index >= m_rows ? index - m_rows : index)];
    }
    void normalize(int screen);
    TerminalCell blankCell() const;
    void blankLine(TerminalLine &line) const;
    void putGlyph(const uint32_t *chars, int width, int row, int column);
    bool scrollRows(int top, int bottom, int count);
    void moveRect(int destRow, int destColumn, int srcRow, int srcColumn, int rows, int columns);
    void eraseRect(int top, int left, int bottom, int right);
    void resizeGrids(int rows, int columns, int *cursorRowDelta);
    void pushHistory(TerminalLine &row);

    struct Pen {
        uint32_t fg = TerminalCell::DefaultColor;
        uint32_t bg = TerminalCell::DefaultColor;
        uint16_t attrs = 0;
    };

    VTerm *m_vt = nullptr;
    VTermState *m_state = nullptr;
    std::vector<TerminalLine> m_grids[2];
    int m_first[2] = {0, 0}; // where row 0 of each screen sits in its vector
    Pen m_pen;
    std::vector<TerminalCell> m_scratch;
    TerminalSink *m_sink = nullptr;
    OutputScanner m_scanner;

    int m_rows;
    int m_columns;

    std::deque<TerminalLine> m_history;
    int m_historyLimit = 10000;
    qint64 m_historyEnd = 0;

    std::deque<QByteArray> m_pending;
    qsizetype m_pendingSize = 0;
    qsizetype m_pendingOffset = 0;
    bool m_sliceScheduled = false;
    int m_sliceBudgetMs = 5;

    bool m_dirty = false;
    int m_dirtyFirst = 0;
    int m_dirtyLast = -1;
    bool m_syncHold = false;
    QTimer m_syncTimer;

    bool m_cursorVisible = true;
    bool m_cursorBlink = true;
    CursorShape m_cursorShape = CursorShape::Block;
    bool m_altScreen = false;
    bool m_reverseVideo = false;
    MouseMode m_mouseMode = MouseMode::None;
    QString m_title;
    bool m_titlePending = false;
    bool m_modesPending = false;
    bool m_bellPending = false;

    QByteArray *m_capture = nullptr;
};
