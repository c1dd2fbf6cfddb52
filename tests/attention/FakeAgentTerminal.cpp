/*
 * Plays an interactive menu program on a real terminal engine, closing the loop between what is
 * drawn and what is typed. Showing a menu or plain lines stores the state and feeds it to the
 * engine as escape sequences; keys the engine encodes come back through the sink, are recorded at
 * once and are acted on later from the event loop. Each reaction updates the selection or the
 * outcome and draws the screen again, so a caller must let events run before reading the result.
 */
#include "attention/FakeAgentTerminal.h"

#include <QRegularExpression>
#include <QTimer>

FakeAgentTerminal::FakeAgentTerminal()
    : m_engine(std::make_unique<TerminalEngine>(30, 100))
{
    m_engine->setSink(this);
}

void FakeAgentTerminal::showMenu(const QStringList &header, const QStringList &options, int selected,
                                 bool applicationCursorKeys)
{
    m_header = header;
    m_options = options;
    m_selected = selected;
    // Cursor-key mode decides how the engine encodes arrows: ESC O A in application form, ESC [ A
    // in normal form. Redrawing does not reset it, so it lasts until the next menu.
    m_engine->feed(applicationCursorKeys ? "\x1b[?1h" : "\x1b[?1l");
    redraw();
}

void FakeAgentTerminal::showLines(const QStringList &lines)
{
    m_header = lines;
    m_options.clear();
    m_selected = -1;
    redraw();
}

void FakeAgentTerminal::redraw()
{
    QByteArray out("\x1b[2J\x1b[H");
    for (const QString &line : std::as_const(m_header))
        out += line.toUtf8() + "\r\n";
    for (int i = 0; i < m_options.size(); ++i) {
        out += (i == m_selected ? QByteArray(" \xe2\x9d\xaf ") : QByteArray("   "));
        out += QByteArray::number(i + 1) + ". " + m_options[i].toUtf8() + "\r\n";
    }
    m_engine->feed(out);
}

QString FakeAgentTerminal::screen(int lines) const
{
    QStringList rows = m_engine->screenText();
    static const QRegularExpression trailing(QStringLiteral("\\s+$"));
    for (QString &row : rows)
        row.remove(trailing);
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    // Counted after the blank bottom rows are gone: with four rows of text, asking for three gives
    // the last three, and asking for ten gives all four.
    return rows.mid(std::max<qsizetype>(0, rows.size() - lines)).join(QLatin1Char('\n'));
}

void FakeAgentTerminal::writeInput(const QByteArray &bytes)
{
    input += bytes;
    // Handled after the engine's keyboard call returns, as a program reads
    // its input later.
    if (readsAfterMs > 0)
        QTimer::singleShot(readsAfterMs, m_engine.get(), [this, bytes] { react(bytes); });
    else
        QMetaObject::invokeMethod(m_engine.get(), [this, bytes] { react(bytes); }, Qt::QueuedConnection);
}

void FakeAgentTerminal::react(const QByteArray &bytes)
{
    QByteArray rest = bytes;
    while (!rest.isEmpty()) {
        auto arrow = [&](const char *normal, const char *) {
            const bool isNormal = rest.startsWith(normal);
            // Both forms are three bytes long and are consumed even when the arrow is then
            // ignored.
            rest.remove(0, 3);
            return !isNormal || followsNormalArrows;
        };
        if (rest.startsWith("\x1b[A") || rest.startsWith("\x1bOA")) {
            if (arrow("\x1b[A", "\x1bOA") && m_selected >= 0) {
                // Only Up wraps: with three options and the first selected it goes to index 2,
                // while Down stops at the last.
                if (m_selected > 0)
                    --m_selected;
                else if (wraps)
                    m_selected = int(m_options.size()) - 1;
            }
        } else if (rest.startsWith("\x1b[B") || rest.startsWith("\x1bOB")) {
            if (arrow("\x1b[B", "\x1bOB") && m_selected >= 0 && m_selected + 1 < m_options.size())
                ++m_selected;
        } else if (rest.startsWith('\r')) {
            rest.remove(0, 1);
            // With plain lines shown nothing is selected, so Enter confirms nothing. Confirming
            // clears the menu, which makes a second Enter harmless.
            if (m_selected >= 0) {
                confirmed = m_selected;
                m_options.clear();
                m_header = {QStringLiteral("> ")};
                m_selected = -1;
            }
        } else if (rest.startsWith('\x1b')) {
            // Must be tested after the arrows, which begin with the same byte. The menu stays up
            // after a refusal.
            rest.remove(0, 1);
            refused = true;
        } else {
            rest.remove(0, 1);
        }
    }
    redraw();
}
