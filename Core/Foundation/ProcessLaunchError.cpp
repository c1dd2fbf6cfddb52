/*
 * Turns a failed launch into a Portuguese sentence for the user, built once in the constructor
 * from the reason and kept both as text and as UTF-8.
 */
#include "Foundation/ProcessLaunchError.h"

#include <cstring>

ProcessLaunchError::ProcessLaunchError(Reason reason, int error, QString program, QString folder)
    : m_reason(reason)
    , m_error(error)
    , m_program(std::move(program))
    , m_folder(std::move(folder))
{
    switch (m_reason) {
    case Reason::ProgramMissing:
        // Built from the members, since the parameters have already been moved from.
        m_message = QStringLiteral("Não consegui iniciar o programa \"%1\": ele não existe ou não pode ser "
                                   "executado. Confira se ele está instalado e tente de novo.")
                        .arg(m_program);
        break;
    case Reason::FolderMissing:
        // Both values go in with one arg() call, so a "%2" inside the program's name is not
        // replaced by the folder.
        m_message = QStringLiteral("Não consegui iniciar o programa \"%1\": a pasta \"%2\" não existe. "
                                   "Confira se ela não foi movida ou apagada e tente de novo.")
                        .arg(m_program, m_folder);
        break;
    case Reason::Other:
        m_message = QStringLiteral("Não consegui iniciar o programa \"%1\" (%2). Tente de novo em instantes.")
                        .arg(m_program, QString::fromLocal8Bit(std::strerror(m_error)));
        break;
    }
    m_utf8 = m_message.toUtf8();
}
