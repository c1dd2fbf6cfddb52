#pragma once

// The one-line count under a closed group of tool uses: "editou 2 arquivos ·
// rodou 1 comando · leu 3 · buscou 1 · 1 falhou".

#include "Chat/AgentChat.h"

#include <QList>
#include <QString>

struct ToolGroupRow
{
    // Empty when nothing in the group counts.
    static QString overview(const QList<ChatTool> &tools);
};
