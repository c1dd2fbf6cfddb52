#include "Terminal/PlainMessage.h"

namespace PlainMessage {

namespace {

// Blanks, line breaks, control characters (the terminal drops them) and
// invisible format characters: none of them may stand between the start
// of the line and a mode character.
bool invisibleLead(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
        || c.isNonCharacter();
}

} // namespace

QString modeStarters(AgentKind kind)
{
    switch (kind) {
    case AgentKind::claude: return QStringLiteral("!/#");
    case AgentKind::codex:
    case AgentKind::gemini:
    case AgentKind::opencode: return QStringLiteral("!/");
    case AgentKind::custom: return QStringLiteral("!/#");
    case AgentKind::shell: return {};
    }
    return QStringLiteral("!/#");
}

QString forAgent(const QString &text, AgentKind kind)
{
    qsizetype start = 0;
    while (start < text.size() && invisibleLead(text.at(start)))
        ++start;
    const QString rest = text.mid(start);
    if (rest.isEmpty())
        return rest;
    if (modeStarters(kind).contains(rest.at(0)))
        return QStringLiteral("[Varnel] ") + rest;
    return rest;
}

} // namespace PlainMessage
