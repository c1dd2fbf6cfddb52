/*
 * Returns paths fixed at compile time by macros; source() appends its argument without adding a
 * separator.
 */
#include "BuildPaths.h"

namespace BuildPaths {

QString ptyProgram()
{
    return QStringLiteral(VARNEL_PTY_BIN);
}

QString cliProgram()
{
    return QStringLiteral(VARNEL_CLI_BIN);
}

QString source(const QString &relative)
{
    return QStringLiteral(VARNEL_SOURCE_DIR) + relative;
}

} // namespace BuildPaths
