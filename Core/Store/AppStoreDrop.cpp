// Files dropped onto the app: typed into the selected task's terminal, or
// kept for the home composer.

#include "Store/AppStore.h"

#include "Model/FileDrop.h"
#include "Store/Navigation.h"
#include "Terminal/Terminals.h"

bool AppStore::attachFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    // Decided now, not when the drag started: the files go where the user
    // is at the moment they are ready.
    const AttachTarget target = m_navigation->attachTarget();
    const QString text = FileDrop::text(paths);
    QUuid toastTask;
    switch (target.kind) {
    case AttachTarget::Kind::none:
        return false;
    case AttachTarget::Kind::task:
        // One blank after the paths and no line break: nothing is submitted.
        if (!Terminals::current().type(text + QLatin1Char(' '), target.taskID)) {
            m_navigation->reportError(QStringLiteral(
                "O terminal dessa tarefa não está aberto. Abra a aba Agente e solte o arquivo de novo."));
            return false;
        }
        toastTask = target.taskID;
        break;
    case AttachTarget::Kind::home:
        m_navigation->setHomeAttach(text);
        toastTask = QUuid::createUuid(); // names no task
        break;
    }
    const QDateTime moment = now();
    const IslandFlash made = IslandFlash::make(toastTask, FileDrop::notice(paths.size()), IslandFlash::Kind::done, moment);
    m_live->editToasts([&](ToastQueue &q) { q.push(made, moment); });
    return true;
}
