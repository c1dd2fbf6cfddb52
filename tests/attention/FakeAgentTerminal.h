#pragma once

// A real terminal screen (the libvterm engine) with a small program behind
// it that draws an agent's trust menu and follows the arrow keys and Enter
// it receives, the way the agents' menus do. The checks reach it as a
// task's screen in FakeTerminals.

#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalSink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

class FakeAgentTerminal : public TerminalSink
{
public:
    FakeAgentTerminal();

    TerminalEngine &engine() { return *m_engine; }

    // Shows a menu under a header; `selected` is the highlighted option.
    void showMenu(const QStringList &header, const QStringList &options, int selected,
                  bool applicationCursorKeys = false);
    // Replaces the screen with plain lines.
    void showLines(const QStringList &lines);

    // The screen as the terminal manager gives it.
    QString screen(int lines) const;

    // Everything the terminal sent to the program.
    QByteArray input;
    // The option confirmed with Enter, or -1.
    int confirmed = -1;
    bool refused = false;
    // Whether the program takes arrows in the normal cursor-key form (it
    // always takes the application form).
    bool followsNormalArrows = true;
    // A busy program reads its input this late; a wrapping menu goes from
    // its first option up to its last.
    int readsAfterMs = 0;
    bool wraps = false;
    void writeInput(const QByteArray &bytes) override;
    void resizeTerminal(int, int) override {}

private:
    void redraw();
    void react(const QByteArray &bytes);

    std::unique_ptr<TerminalEngine> m_engine;
    QStringList m_header;
    QStringList m_options;
    int m_selected = -1;
};
