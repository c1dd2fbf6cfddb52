#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <utility>

struct VTerm;

class TerminalSink;

// What the program in the terminal reads: keys, mouse reports and pastes
// encoded the way the program's modes ask for, and the terminal's own
// answers to its queries. libvterm does the encoding; everything it writes
// goes to the sink, unless it is captured to learn what a key would send.
class TerminalInput
{
public:
    enum class MouseMode { None, Click, Drag, Move };
    // Key modifiers as libvterm numbers them.
    enum Modifier { NoModifier = 0, Shift = 1, Alt = 2, Ctrl = 4 };
    enum class Key {
        Enter, Tab, Backspace, Escape, Up, Down, Left, Right, Insert, Delete,
        Home, End, PageUp, PageDown, KeypadEnter, Function, // Function: F1.. via `number`
    };

    explicit TerminalInput(VTerm *vt) : m_vt(vt) { }

    void setSink(TerminalSink *sink) { m_sink = sink; }

    // The mouse reports the program asked for.
    MouseMode mouseMode() const { return m_mouseMode; }
    void setMouseMode(MouseMode mode) { m_mouseMode = mode; }
    bool applicationCursorKeys() const;
    // The program asked for bracketed pastes: its own input line is up.
    bool bracketedPaste() { return !pasteMarkers().first.isEmpty(); }

    void sendKey(Key key, int modifiers = NoModifier, int number = 0);
    void sendCharacter(char32_t ch, int modifiers = NoModifier);
    void sendText(const QString &text);
    void sendBytes(const QByteArray &bytes);
    void paste(const QString &text);
    // Types a message for the program to read as text, never as keys: every
    // control character is dropped; line breaks stay inside a bracketed
    // paste when the program asked for one, else they become spaces, so no
    // line of it is submitted on its own.
    void typeMessage(const QString &text);
    void mouseMove(int row, int column, int modifiers);
    void mouseButton(int button, bool pressed, int modifiers);
    void focusIn();
    void focusOut();

    // Everything libvterm writes for the program.
    void writeOut(const char *bytes, size_t len);

private:
    // The bytes that open and close a paste; both empty when the program
    // did not ask for bracketed pastes.
    std::pair<QByteArray, QByteArray> pasteMarkers();

    VTerm *m_vt;
    TerminalSink *m_sink = nullptr;
    MouseMode m_mouseMode = MouseMode::None;
    QByteArray *m_capture = nullptr;
};
