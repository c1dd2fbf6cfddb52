/*
 * Turns keys, characters, text, mouse and focus events into the bytes a terminal program reads,
 * and passes them to m_sink. Keys, mouse and focus go through libvterm, whose encoding depends on
 * modes the program has set; its output comes back through writeOut(). Plain text and the classic
 * control bytes skip libvterm and go through sendBytes(). While m_capture is set, writeOut() fills
 * that buffer instead of the sink, which lets the code ask libvterm what it would send without
 * sending it.
 */
#include "Terminal/TerminalInput.h"

#include "Terminal/TerminalSink.h"

#include <vterm.h>

#include <algorithm>

namespace {

// The bits pass through unchanged, so callers must use libvterm's own modifier values; other bits
// are masked off.
VTermModifier toVTermModifier(int modifiers)
{
    return VTermModifier(modifiers & (VTERM_MOD_SHIFT | VTERM_MOD_ALT | VTERM_MOD_CTRL));
}

} // namespace

bool TerminalInput::applicationCursorKeys() const
{
    // libvterm keeps DECCKM to itself; ask it what the up key would send.
    QByteArray probe;
    auto *self = const_cast<TerminalInput *>(this);
    self->m_capture = &probe;
    vterm_keyboard_key(m_vt, VTERM_KEY_UP, VTERM_MOD_NONE);
    // The probe is a local, so the pointer must be cleared before returning, or later output would
    // be written to a dead buffer.
    self->m_capture = nullptr;
    // With DECCKM on, up is ESC O A; with it off, ESC [ A.
    return probe == "\x1bOA";
}

void TerminalInput::sendKey(Key key, int modifiers, int number)
{
    VTermKey vkey = VTERM_KEY_NONE;
    switch (key) {
    case Key::Enter: vkey = VTERM_KEY_ENTER; break;
    case Key::Tab: vkey = VTERM_KEY_TAB; break;
    case Key::Backspace: vkey = VTERM_KEY_BACKSPACE; break;
    case Key::Escape: vkey = VTERM_KEY_ESCAPE; break;
    case Key::Up: vkey = VTERM_KEY_UP; break;
    case Key::Down: vkey = VTERM_KEY_DOWN; break;
    case Key::Left: vkey = VTERM_KEY_LEFT; break;
    case Key::Right: vkey = VTERM_KEY_RIGHT; break;
    case Key::Insert: vkey = VTERM_KEY_INS; break;
    case Key::Delete: vkey = VTERM_KEY_DEL; break;
    case Key::Home: vkey = VTERM_KEY_HOME; break;
    case Key::End: vkey = VTERM_KEY_END; break;
    case Key::PageUp: vkey = VTERM_KEY_PAGEUP; break;
    case Key::PageDown: vkey = VTERM_KEY_PAGEDOWN; break;
    case Key::KeypadEnter: vkey = VTERM_KEY_KP_ENTER; break;
    case Key::Function:
        // `number` matters for function keys only; outside 1 to 24 nothing is sent.
        if (number < 1 || number > 24)
            return;
        vkey = VTermKey(VTERM_KEY_FUNCTION(number));
        break;
    }
    vterm_keyboard_key(m_vt, vkey, toVTermModifier(modifiers));
}

void TerminalInput::sendCharacter(char32_t ch, int modifiers)
{
    const VTermModifier mod = toVTermModifier(modifiers);
    // libvterm answers Ctrl with these four in its CSI u form, which most
    // programs do not read; the classic control bytes are what they expect.
    if (mod & VTERM_MOD_CTRL) {
        char control = 0;
        bool classic = true;
        switch (ch) {
        case 'i': case 'I': control = '\t'; break;
        case 'j': case 'J': control = '\n'; break;
        case 'm': case 'M': control = '\r'; break;
        case '[': case '3': control = 0x1b; break;
        case '@': case '2': control = 0x00; break;
        case '4': control = 0x1c; break;
        case '5': control = 0x1d; break;
        case '6': control = 0x1e; break;
        case '7': case '/': control = 0x1f; break;
        case '8': control = 0x7f; break;
        default: classic = false; break;
        }
        if (classic) {
            QByteArray bytes;
            if (mod & VTERM_MOD_ALT)
                bytes += '\x1b';
            bytes += control;
            sendBytes(bytes);
            return;
        }
        // libvterm makes a plain control byte of lowercase letters only: 'C' becomes 'c', which it
        // sends as 0x03.
        if (ch >= 'A' && ch <= 'Z')
            ch = ch - 'A' + 'a';
    }
    vterm_keyboard_unichar(m_vt, uint32_t(ch), mod);
}

void TerminalInput::sendText(const QString &text)
{
    sendBytes(text.toUtf8());
}

void TerminalInput::sendBytes(const QByteArray &bytes)
{
    if (m_sink && !bytes.isEmpty())
        m_sink->writeInput(bytes);
}

std::pair<QByteArray, QByteArray> TerminalInput::pasteMarkers()
{
    // libvterm writes the brackets only when the program asked for them.
    QByteArray start;
    m_capture = &start;
    vterm_keyboard_start_paste(m_vt);
    m_capture = nullptr;
    QByteArray end;
    m_capture = &end;
    vterm_keyboard_end_paste(m_vt);
    m_capture = nullptr;
    return {start, end};
}

void TerminalInput::paste(const QString &text)
{
    QString body = text;
    // Pairs go first: "a\r\nb\nc" becomes "a\rb\rc". Replacing the single \n first would turn the
    // pair into two returns.
    body.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    body.replace(QLatin1Char('\n'), QLatin1Char('\r'));

    const auto [start, end] = pasteMarkers();

    // Inside brackets an escape character in the pasted text could close the
    // bracket early and run the rest as typed keys; it is dropped.
    if (!start.isEmpty())
        body.remove(QChar(0x1b));
    sendBytes(start + body.toUtf8() + end);
}

// Sends the text without a closing Enter. Without brackets a return or tab would act as a typed
// key, so both become spaces: "ls\r\npwd" is sent as "ls pwd". Other control characters, escape
// included, are dropped either way.
void TerminalInput::typeMessage(const QString &text)
{
    const auto [start, end] = pasteMarkers();

    const bool bracketed = !start.isEmpty();
    QString body;
    body.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (u == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue; // the \n that follows stands for the pair
        if (u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029 || u == 0x85)
            body += bracketed ? QLatin1Char('\r') : QLatin1Char(' ');
        else if (u == '\t')
            body += bracketed ? QLatin1Char('\t') : QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control)
            body += c;
    }
    if (body.isEmpty())
        return;
    sendBytes(start + body.toUtf8() + end);
}

void TerminalInput::mouseMove(int row, int column, int modifiers)
{
    // libvterm 0.1.4 reports buttons even when no program asked for them.
    if (m_mouseMode == MouseMode::None)
        return;
    int rows = 0;
    int columns = 0;
    vterm_get_size(m_vt, &rows, &columns);
    // Positions outside the screen are pulled to its edge: with 24 rows, row 30 becomes 23 and row
    // -2 becomes 0.
    vterm_mouse_move(m_vt, std::clamp(row, 0, rows - 1), std::clamp(column, 0, columns - 1),
                     toVTermModifier(modifiers));
}

void TerminalInput::mouseButton(int button, bool pressed, int modifiers)
{
    if (m_mouseMode == MouseMode::None)
        return;
    // libvterm reports the button at the position last given to mouseMove(), so move there first.
    vterm_mouse_button(m_vt, button, pressed, toVTermModifier(modifiers));
}

void TerminalInput::focusIn()
{
    // libvterm writes a focus report only if the program has turned focus reporting on.
    vterm_state_focus_in(vterm_obtain_state(m_vt));
}

void TerminalInput::focusOut()
{
    vterm_state_focus_out(vterm_obtain_state(m_vt));
}

void TerminalInput::writeOut(const char *bytes, size_t len)
{
    // Capture comes before the sink, so a query works even when no sink is set.
    if (m_capture) {
        m_capture->append(bytes, qsizetype(len));
        return;
    }
    if (m_sink)
        m_sink->writeInput(QByteArray(bytes, qsizetype(len)));
}
