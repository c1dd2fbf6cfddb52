#include "Terminal/TerminalEngine.h"

#include "Terminal/TerminalSink.h"

#include <QElapsedTimer>
#include <QThread>

#include <vterm.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <thread>

namespace {

// A chunk is parsed in steps of this size so the time budget of a slice is
// checked often enough.
constexpr size_t parseStep = 4 * 1024;
// Below this many pending bytes the source may send more.
constexpr qsizetype lowWater = 256 * 1024;
// What the parser thread takes from a source at a time.
constexpr qsizetype sourceTake = 64 * 1024;

// How many bytes the UTF-8 character that `lead` starts takes; 0 when the
// byte starts none (plain ASCII, a continuation byte, or no UTF-8 at all).
size_t characterLength(unsigned char lead)
{
    if (lead >= 0xc0 && lead < 0xe0)
        return 2;
    if (lead >= 0xe0 && lead < 0xf0)
        return 3;
    if (lead >= 0xf0 && lead < 0xf8)
        return 4;
    return 0;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

// The bytes at the end of `data` that start a character and do not finish it.
size_t unfinishedTail(const char *data, size_t size)
{
    for (size_t back = 1; back <= std::min<size_t>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(data[size - back]);
        if (isContinuation(byte))
            continue;
        return characterLength(byte) > back ? back : 0;
    }
    return 0;
}

uint32_t packColor(const VTermColor &c, bool foreground)
{
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c))
        return TerminalCell::DefaultColor;
    if (VTERM_COLOR_IS_INDEXED(&c))
        return TerminalCell::indexed(c.indexed.idx);
    return TerminalCell::rgb(c.rgb.red, c.rgb.green, c.rgb.blue);
}

} // namespace

// libvterm's state layer calls these while it parses. They change the cells
// and record what happened; the engine announces it once the slice is done.
struct TerminalEngineCallbacks {
    static TerminalEngine *self(void *user) { return static_cast<TerminalEngine *>(user); }

    static int putglyph(VTermGlyphInfo *info, VTermPos pos, void *user)
    {
        self(user)->m_grid.putGlyph(info->chars, info->width, pos.row, pos.col);
        return 1;
    }
    static int movecursor(VTermPos pos, VTermPos oldpos, int, void *user)
    {
        self(user)->m_grid.markRows(std::min(pos.row, oldpos.row), std::max(pos.row, oldpos.row));
        return 1;
    }
    static int scrollrect(VTermRect rect, int downward, int rightward, void *user)
    {
        TerminalEngine *e = self(user);
        // Whole rows move by rotating them; anything else goes through
        // moverect and erase, which libvterm calls when this declines.
        if (rightward != 0 || rect.start_col != 0 || rect.end_col != e->m_grid.columns())
            return 0;
        return e->m_grid.scrollRows(rect.start_row, rect.end_row, downward) ? 1 : 0;
    }
    static int moverect(VTermRect dest, VTermRect src, void *user)
    {
        self(user)->m_grid.moveRect(dest.start_row, dest.start_col, src.start_row, src.start_col,
                             dest.end_row - dest.start_row, dest.end_col - dest.start_col);
        return 1;
    }
    static int erase(VTermRect rect, int, void *user)
    {
        self(user)->m_grid.eraseRect(rect.start_row, rect.start_col, rect.end_row, rect.end_col);
        return 1;
    }
    static int initpen(void *user)
    {
        self(user)->m_grid.pen() = TerminalGrid::Pen{};
        return 1;
    }
    static int setpenattr(VTermAttr attr, VTermValue *val, void *user)
    {
        TerminalGrid::Pen &pen = self(user)->m_grid.pen();
        auto flag = [&pen](uint16_t bit, bool on) { pen.attrs = on ? (pen.attrs | bit) : (pen.attrs & ~bit); };
        switch (attr) {
        case VTERM_ATTR_BOLD: flag(TerminalCell::Bold, val->boolean); break;
        case VTERM_ATTR_ITALIC: flag(TerminalCell::Italic, val->boolean); break;
        case VTERM_ATTR_BLINK: flag(TerminalCell::Blink, val->boolean); break;
        case VTERM_ATTR_REVERSE: flag(TerminalCell::Inverse, val->boolean); break;
        case VTERM_ATTR_STRIKE: flag(TerminalCell::Strike, val->boolean); break;
        case VTERM_ATTR_UNDERLINE:
            flag(TerminalCell::Underline, val->number == VTERM_UNDERLINE_SINGLE);
            flag(TerminalCell::DoubleUnderline, val->number == VTERM_UNDERLINE_DOUBLE);
            flag(TerminalCell::CurlyUnderline, val->number == VTERM_UNDERLINE_CURLY);
            break;
        case VTERM_ATTR_FOREGROUND: pen.fg = packColor(val->color, true); break;
        case VTERM_ATTR_BACKGROUND: pen.bg = packColor(val->color, false); break;
        default: break;
        }
        return 1;
    }
    static int settermprop(VTermProp prop, VTermValue *val, void *user)
    {
        TerminalEngine *e = self(user);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            e->m_cursorVisible = val->boolean;
            break;
        case VTERM_PROP_CURSORBLINK:
            e->m_cursorBlink = val->boolean;
            break;
        case VTERM_PROP_ALTSCREEN:
            e->m_grid.setAlternateScreen(val->boolean);
            e->m_modesPending = true;
            break;
        case VTERM_PROP_TITLE:
            e->m_title = QString::fromUtf8(val->string ? val->string : "");
            e->m_titlePending = true;
            break;
        case VTERM_PROP_REVERSE:
            e->m_reverseVideo = val->boolean;
            break;
        case VTERM_PROP_CURSORSHAPE:
            e->m_cursorShape = val->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? TerminalEngine::CursorShape::Underline
                : val->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT                ? TerminalEngine::CursorShape::Bar
                                                                               : TerminalEngine::CursorShape::Block;
            break;
        case VTERM_PROP_MOUSE:
            e->m_input.setMouseMode(val->number == VTERM_PROP_MOUSE_CLICK ? TerminalEngine::MouseMode::Click
                                    : val->number == VTERM_PROP_MOUSE_DRAG  ? TerminalEngine::MouseMode::Drag
                                    : val->number == VTERM_PROP_MOUSE_MOVE  ? TerminalEngine::MouseMode::Move
                                                                            : TerminalEngine::MouseMode::None);
            e->m_modesPending = true;
            break;
        default:
            return 0;
        }
        e->m_grid.markDirty();
        return 1;
    }
    static int bell(void *user)
    {
        self(user)->m_bellPending = true;
        return 1;
    }
    static int resize(int rows, int cols, VTermPos *delta, void *user)
    {
        TerminalEngine *e = self(user);
        int rowDelta = 0;
        e->m_grid.resize(rows, cols, e->cursor().y(), &rowDelta);
        if (delta)
            delta->row += rowDelta;
        return 1;
    }
    static int setlineinfo(int, const VTermLineInfo *, const VTermLineInfo *, void *)
    {
        return 1; // double-width and double-height lines are drawn normally
    }
    static void output(const char *bytes, size_t len, void *user)
    {
        self(user)->reply(bytes, len);
    }
};

static const VTermStateCallbacks stateCallbacks = {
    .putglyph = &TerminalEngineCallbacks::putglyph,
    .movecursor = &TerminalEngineCallbacks::movecursor,
    .scrollrect = &TerminalEngineCallbacks::scrollrect,
    .moverect = &TerminalEngineCallbacks::moverect,
    .erase = &TerminalEngineCallbacks::erase,
    .initpen = &TerminalEngineCallbacks::initpen,
    .setpenattr = &TerminalEngineCallbacks::setpenattr,
    .settermprop = &TerminalEngineCallbacks::settermprop,
    .bell = &TerminalEngineCallbacks::bell,
    .resize = &TerminalEngineCallbacks::resize,
    .setlineinfo = &TerminalEngineCallbacks::setlineinfo,
};

// The one thread that parses every terminal's output, a slice at a time in
// turn, so a terminal that floods leaves room for the others. An engine
// going away is taken off its queue, and waits while its slice runs.
class TerminalParserThread
{
public:
    static TerminalParserThread &shared()
    {
        // Never destroyed: the thread may still wait on it at exit.
        static TerminalParserThread *const parser = new TerminalParserThread;
        return *parser;
    }

    void schedule(TerminalEngine *engine)
    {
        std::lock_guard hold(m_mutex);
        if (m_serving == engine) {
            engine->m_again = true;
            return;
        }
        if (engine->m_queued)
            return;
        engine->m_queued = true;
        m_ready.push_back(engine);
        m_wake.notify_one();
    }

    void remove(TerminalEngine *engine)
    {
        std::unique_lock hold(m_mutex);
        if (engine->m_queued) {
            m_ready.erase(std::find(m_ready.begin(), m_ready.end(), engine));
            engine->m_queued = false;
        }
        m_idle.wait(hold, [&] { return m_serving != engine; });
    }

private:
    TerminalParserThread()
    {
        std::thread([this] { loop(); }).detach();
    }

    void loop()
    {
        std::unique_lock hold(m_mutex);
        for (;;) {
            m_wake.wait(hold, [this] { return !m_ready.empty(); });
            TerminalEngine *engine = m_ready.front();
            m_ready.pop_front();
            engine->m_queued = false;
            engine->m_again = false;
            m_serving = engine;
            hold.unlock();
            const bool more = engine->parseSlice();
            hold.lock();
            if ((more || engine->m_again) && !engine->m_queued) {
                engine->m_queued = true;
                m_ready.push_back(engine);
            }
            engine->m_again = false;
            m_serving = nullptr;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<TerminalEngine *> m_ready;
    TerminalEngine *m_serving = nullptr;
};

TerminalEngine::TerminalEngine(int rows, int columns, QObject *parent)
    : QObject(parent)
    , m_grid(rows, columns)
    , m_vt(vterm_new(m_grid.rows(), m_grid.columns()))
    , m_input(m_vt)
{
    vterm_set_utf8(m_vt, 1);
    vterm_output_set_callback(m_vt, &TerminalEngineCallbacks::output, this);
    m_state = vterm_obtain_state(m_vt);
    vterm_state_set_callbacks(m_state, &stateCallbacks, this);
    vterm_state_reset(m_state, 1);

    int first, last;
    m_grid.takeDirty(&first, &last); // nothing drawn yet, nothing to announce
    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(1000);
    connect(&m_syncTimer, &QTimer::timeout, this, &TerminalEngine::endSync);
}

TerminalEngine::~TerminalEngine()
{
    {
        std::lock_guard queue(m_queueLock);
        m_source = {};
    }
    TerminalParserThread::shared().remove(this);
    vterm_free(m_vt);
}

// ---- output of the program ------------------------------------------------

void TerminalEngine::feed(const QByteArray &bytes)
{
    {
        const Hold h = hold();
        consume(bytes.constData(), size_t(bytes.size()));
    }
    announce();
}

void TerminalEngine::enqueue(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    {
        std::lock_guard queue(m_queueLock);
        m_pending.push_back(bytes);
        m_pendingSize += bytes.size();
    }
    TerminalParserThread::shared().schedule(this);
}

void TerminalEngine::setSource(std::function<QByteArray(qsizetype)> source)
{
    {
        std::lock_guard queue(m_queueLock);
        m_source = std::move(source);
    }
    kick();
}

void TerminalEngine::kick()
{
    TerminalParserThread::shared().schedule(this);
}

void TerminalEngine::drainSource()
{
    std::lock_guard queue(m_queueLock);
    if (!m_source)
        return;
    for (;;) {
        QByteArray more = m_source(sourceTake);
        if (more.isEmpty())
            break;
        m_pendingSize += more.size();
        m_pending.push_back(std::move(more));
    }
    if (!m_pending.empty())
        TerminalParserThread::shared().schedule(this);
}

bool TerminalEngine::onOwnThread() const
{
    return QThread::currentThread() == thread();
}

bool TerminalEngine::parseSlice()
{
    const qsizetype before = m_pendingSize;
    const bool wasHigh = before >= lowWater;
    QElapsedTimer clock;
    clock.start();
    const qint64 budgetNs = qint64(m_sliceBudgetMs) * 1000000;
    bool parsed = false;
    bool more = false;
    for (;;) {
        const char *data = nullptr;
        size_t step = 0;
        {
            std::lock_guard queue(m_queueLock);
            if (m_pending.empty() && m_source) {
                QByteArray taken = m_source(sourceTake);
                if (!taken.isEmpty()) {
                    m_pendingSize += taken.size();
                    m_pending.push_back(std::move(taken));
                }
            }
            if (m_pending.empty())
                break;
            if (clock.nsecsElapsed() >= budgetNs) {
                more = true;
                break;
            }
            // Only this thread takes from the front, and a deque keeps its
            // elements in place as others are added at the back.
            const QByteArray &front = m_pending.front();
            data = front.constData() + m_pendingOffset;
            step = std::min(size_t(front.size() - m_pendingOffset), parseStep);
        }
        {
            const Hold h = hold();
            consume(data, step);
        }
        parsed = true;
        std::lock_guard queue(m_queueLock);
        m_pendingOffset += qsizetype(step);
        m_pendingSize -= qsizetype(step);
        if (m_pendingOffset >= m_pending.front().size()) {
            m_pending.pop_front();
            m_pendingOffset = 0;
        }
    }
    if (parsed || wasHigh)
        announceLater();
    return more;
}

void TerminalEngine::announceLater()
{
    if (m_announcePosted.exchange(true))
        return;
    // Dropped with the engine if it goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_announcePosted = false;
            announce();
            Q_EMIT outputProcessed();
            if (m_pendingSize < lowWater)
                Q_EMIT inputDrained();
        },
        Qt::QueuedConnection);
}

void TerminalEngine::reply(const char *bytes, size_t len)
{
    if (onOwnThread()) {
        m_input.writeOut(bytes, len);
        return;
    }
    bool first = false;
    {
        std::lock_guard replies(m_repliesLock);
        first = m_replies.isEmpty();
        m_replies.append(bytes, qsizetype(len));
    }
    if (first)
        QMetaObject::invokeMethod(this, &TerminalEngine::flushReplies, Qt::QueuedConnection);
}

void TerminalEngine::flushReplies()
{
    QByteArray out;
    {
        std::lock_guard replies(m_repliesLock);
        out.swap(m_replies);
    }
    if (out.isEmpty())
        return;
    const Hold h = hold();
    m_input.writeOut(out.constData(), size_t(out.size()));
}

void TerminalEngine::consume(const char *data, size_t size)
{
    m_scanner.scan(
        data, size, [this](const char *d, size_t n) { parse(d, n); },
        [this](OutputScanner::Event event) { onEvent(event); });
}

void TerminalEngine::parse(const char *data, size_t size)
{
    // libvterm 0.1.4 keeps two UTF-8 decoders and picks one by the first byte
    // of each run of text it is handed: a character cut between two calls is
    // begun by one and continued by the other, so it comes out as U+FFFD, and
    // the bytes left behind in the first put another U+FFFD before the next
    // text that starts with plain ASCII. So no call ends inside a character:
    // one cut by a read or by the pieces below waits for its rest, which the
    // next output brings.
    const size_t taken = finishCharacter(data, size);
    data += taken;
    size -= taken;
    const size_t tail = unfinishedTail(data, size);
    size -= tail;

    // libvterm also decodes text into an array on the stack as large as all
    // the bytes it is given, so a replay of megabytes in one call would
    // overflow the stack: it is handed pieces, each ending at a character.
    constexpr size_t piece = 16 * 1024;
    for (size_t at = 0; at < size;) {
        size_t n = std::min(piece, size - at);
        if (at + n < size)
            n -= unfinishedTail(data + at, n);
        vterm_input_write(m_vt, data + at, n);
        at += n;
    }

    std::memcpy(m_unfinished + m_unfinishedSize, data + size, tail);
    m_unfinishedSize += tail;
}

// Completes the character an earlier call left unfinished with the first
// bytes of `data`; how many of them it took.
size_t TerminalEngine::finishCharacter(const char *data, size_t size)
{
    if (m_unfinishedSize == 0)
        return 0;
    const size_t missing = characterLength(static_cast<unsigned char>(m_unfinished[0])) - m_unfinishedSize;
    size_t taken = 0;
    while (taken < missing && taken < size && isContinuation(static_cast<unsigned char>(data[taken])))
        ++taken;
    std::memcpy(m_unfinished + m_unfinishedSize, data, taken);
    m_unfinishedSize += taken;
    if (taken == missing) {
        vterm_input_write(m_vt, m_unfinished, m_unfinishedSize);
        m_unfinishedSize = 0;
    } else if (taken < size) {
        // Something else came before its rest: the character never ends, and
        // shows as the replacement character, as a broken one does.
        vterm_input_write(m_vt, "\xef\xbf\xbd", 3);
        m_unfinishedSize = 0;
    }
    return taken;
}

void TerminalEngine::onEvent(OutputScanner::Event event)
{
    switch (event) {
    case OutputScanner::Event::BeginSync:
        if (!m_syncHold) {
            m_syncHold = true;
            ++m_syncSerial;
            // From the parser thread the timer starts when the slice is
            // announced.
            if (onOwnThread()) {
                m_syncTimedSerial = m_syncSerial;
                m_syncTimer.start();
            }
        }
        break;
    case OutputScanner::Event::EndSync:
        if (m_syncHold) {
            m_syncHold = false;
            if (onOwnThread())
                m_syncTimer.stop();
        }
        break;
    case OutputScanner::Event::QuerySync: {
        const char *answer = m_syncHold ? "\x1b[?2026;1$y" : "\x1b[?2026;2$y";
        reply(answer, std::strlen(answer));
        break;
    }
    case OutputScanner::Event::ClearHistory:
        clearHistory();
        break;
    }
}

void TerminalEngine::endSync()
{
    {
        const Hold h = hold();
        m_syncHold = false;
        m_syncTimer.stop();
    }
    announce();
}

void TerminalEngine::announce()
{
    // Held while the receivers read what changed.
    const Hold h = hold();
    if (m_syncHold && (!m_syncTimer.isActive() || m_syncTimedSerial != m_syncSerial)) {
        m_syncTimedSerial = m_syncSerial;
        m_syncTimer.start();
    } else if (!m_syncHold && m_syncTimer.isActive()) {
        m_syncTimer.stop();
    }
    if (m_titlePending) {
        m_titlePending = false;
        Q_EMIT titleChanged();
    }
    if (m_modesPending) {
        m_modesPending = false;
        Q_EMIT modesChanged();
    }
    if (m_bellPending) {
        m_bellPending = false;
        Q_EMIT bell();
    }
    if (m_syncHold || !m_grid.isDirty())
        return;
    const int scrolled = m_grid.scrolledRows();
    int first, last;
    m_grid.takeDirty(&first, &last);
    if (scrolled > 0)
        Q_EMIT screenScrolled(scrolled);
    Q_EMIT screenChanged(first, last);
}

// ---- size and state -------------------------------------------------------

void TerminalEngine::resize(int rows, int columns)
{
    rows = std::clamp(rows, 1, 1000);
    columns = std::clamp(columns, 1, 1000);
    {
        const Hold h = hold();
        if (rows == m_grid.rows() && columns == m_grid.columns())
            return;
        // libvterm calls back into the grid's resize() with the new size.
        vterm_set_size(m_vt, rows, columns);
        if (m_sink)
            m_sink->resizeTerminal(rows, columns);
        m_grid.markDirty();
    }
    Q_EMIT sizeChanged();
    announce();
}

QPoint TerminalEngine::cursor() const
{
    const Hold h = hold();
    VTermPos pos;
    vterm_state_get_cursorpos(m_state, &pos);
    return QPoint(pos.col, pos.row);
}
