#pragma once

#include <QMap>
#include <QString>

// The user's login shell: SHELL when present and not empty, else the shell of
// the account in the password database, else /bin/sh (most Linux machines
// have no /bin/zsh).
QString loginShell(const QMap<QString, QString> &environment);
QString loginShell();
