#pragma once

// The words of the changes screen, derived from counts and flags. Plain
// functions, so every rule is tested without a window.

#include "Model/Turn.h"

#include <QString>
#include <QStringList>

namespace ChangesTexts {

// The top bar's line while no file is listed.
QString emptyCounts(bool loading, bool cumulative);
// "1 arquivo", "3 arquivos".
QString fileCount(qsizetype count);
// The file list's header: "Nenhum arquivo mudou" or the file count.
QString listHeader(qsizetype count);
// "Mudança 2 de 5": the current block (shown clamped) of `blocks`.
QString position(int current, int blocks);
// The file menu's items; empty when the item is not offered.
QString restoreBeforeStep(const Turn &turn);
QString restoreBeforeTaskTitle();

// The hint of a task without steps.
QString noStepTitle();
QString noStepMessage();

// The note shown in place of the diff when no file changed.
QString noChangesHeading(bool cumulative);
// The label over what the agent said: "O agente respondeu" for agent steps,
// "Sobre este passo" for the others.
QString saidLabel(TurnKind kind);
QString onlyTalked();

// The navigation buttons' key caps and help texts (Linux key names).
QStringList previousKeys();
QStringList nextKeys();
QString previousHelp();
QString nextHelp();

} // namespace ChangesTexts
