/*
 * Keeps the facts the home page shows around the composer: flags for open and closed projects,
 * recomputed on each change of the catalog's projects, and the branch and GitHub state of one
 * project, looked up when its id changes. The flags are computed at once, while the git work runs
 * on a thread pool and comes back through continuations. A counter, m_lookup, ties each answer to
 * the request that started it. Without a store the flags stay false and lookups end empty.
 */
#include "HomePageModel.h"

#include "Delivery/RepoChecks.h"
#include "Foundation/IdText.h"
#include "Foundation/ProcessRunner.h"
#include "Lifecycle/ProjectLifecycle.h"
#include "Main/AppMenus.h"
#include "Store/Catalog.h"
#include "Store/StoreParts.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

HomePageModel::HomePageModel()
    : HomePageModel(StoreParts::shared())
{
}

HomePageModel::HomePageModel(const StoreParts &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // Without a store nothing is connected, so recompute, which dereferences the store unchecked,
    // never runs.
    if (!store)
        return;
    connect(store.catalog, &Catalog::projectsChanged, this, &HomePageModel::recompute);
    recompute();
}

QString HomePageModel::cardText()
{
    return QStringLiteral("Pode ser qualquer pasta do seu computador. As tarefas rodam em cópias separadas, "
                          "então seus arquivos não são tocados; se a pasta ainda não usa git, o Varnel "
                          "prepara pra você.");
}

QString HomePageModel::explanation(const QString &mode)
{
    if (mode == QLatin1String("single")) {
        return QStringLiteral("O pedido vai direto pra um agente, numa tarefa com branch só dela. O Varnel "
                              "guarda cada passo, então dá pra voltar atrás ou testar outro caminho.");
    }
    if (mode == QLatin1String("race")) {
        return QStringLiteral("O mesmo pedido em 2 ou 3 agentes, cada um na sua cópia. Quando todos terminam, "
                              "você compara os resultados e fica com o melhor.");
    }
    if (mode == QLatin1String("team")) {
        return QStringLiteral("Uma etapa depois da outra, cada uma com um agente: quem planeja passa pra quem "
                              "implementa, que passa pra quem revisa.");
    }
    // The maestro text also answers any mode not matched above, so an unknown or empty mode still
    // gets a sentence.
    return QStringLiteral("O maestro entende o pedido, divide o trabalho e delega pros agentes da sua equipe. "
                          "Cada um trabalha num branch só dele, e você acompanha tudo por aqui.");
}

void HomePageModel::addProject()
{
    if (m_store)
        AppMenus::of(m_store.store())->trigger(QString::fromLatin1(MenuCommand::addProject));
}

// An id that reads as null is ignored and leaves the projects as they are.
void HomePageModel::reopenProject(const QString &projectId)
{
    const QUuid id = IdText::from(projectId);
    if (m_store && !id.isNull())
        ProjectLifecycle::reopenProject(*m_store.store(), id);
}

void HomePageModel::setProjectId(const QString &id)
{
    // Assigning the same id again starts no new lookup.
    if (id == m_projectId)
        return;
    m_projectId = id;
    Q_EMIT projectIdChanged();
    lookUp();
}

void HomePageModel::recompute()
{
    // The old flag is read before it is overwritten, because the intro depends on the step from
    // none to some. The constructor's own call can take that step too, but nobody can be connected
    // to the signal yet, so a page made with projects already open plays no intro.
    const bool hadOpen = m_hasOpen;
    m_hasOpen = !ProjectLifecycle::openProjects(*m_store.store()).isEmpty();
    m_hasClosed = !ProjectLifecycle::closedProjects(*m_store.store()).isEmpty();
    const MenuCommands *menus = AppMenus::of(m_store.store());
    m_canAdd = menus && menus->offers(MenuService::addProject);
    Q_EMIT projectsChanged();
    if (!hadOpen && m_hasOpen)
        Q_EMIT introRequested();
}

void HomePageModel::lookUp()
{
    // Raised before the early return below, so that clearing the project also outdates a lookup
    // still running for the previous one.
    const quint64 lookup = ++m_lookup;
    const QUuid id = IdText::from(m_projectId);
    const std::optional<Project> project = m_store && !id.isNull() ? m_store.catalog->project(id) : std::nullopt;
    if (!project) {
        setHasGitHub(false);
        setBranch(QString());
        return;
    }
    // git runs off the GUI thread; the branch comes first, then the GitHub
    // check, each handed back here and dropped when a newer lookup started
    // or the page went away.
    const QString repo = project->path;
    // The path is captured by value because the worker may outlive both this call and the page;
    // the worker touches no member.
    QtConcurrent::run(ProcessRunner::pool(), [repo] { return Delivery::currentBranch(repo); })
        .then(this, [this, lookup, repo](const std::optional<QString> &branch) {
            // Say project A starts lookup 1 and the user moves to B, lookup 2: A's branch arrives
            // with 1, differs from 2, and is dropped without starting its GitHub check.
            if (lookup != m_lookup)
                return;
            setBranch(branch.value_or(QString()));
            QtConcurrent::run(ProcessRunner::pool(),
                              [repo] {
                                  // The tool is searched for only once the repository proves to be
                                  // on GitHub.
                                  return GitHub::isGitHub(repo)
                                      && Delivery::findTool(QStringLiteral("gh")).has_value();
                              })
                .then(this, [this, lookup](bool yes) {
                    // Checked a second time because the project may have changed while the GitHub
                    // check ran.
                    if (lookup == m_lookup)
                        setHasGitHub(yes);
                });
        });
}

void HomePageModel::setBranch(const QString &branch)
{
    if (branch == m_branch)
        return;
    m_branch = branch;
    Q_EMIT branchChanged();
}

void HomePageModel::setHasGitHub(bool yes)
{
    if (yes == m_hasGitHub)
        return;
    m_hasGitHub = yes;
    Q_EMIT hasGitHubChanged();
}
