#include "Channels/ApprovalDesk.h"

#include "Foundation/ConfinedFolder.h"
#include "Model/ApprovalAnswers.h"
#include "Model/ApprovalLedger.h"

#include <algorithm>

namespace {

constexpr qint64 kMaxRequestBytes = 16 * 1024 * 1024;

// The answer for a project rule that decided.
QJsonObject answerForRule(const SafetyRules::Verdict &verdict)
{
    if (verdict.kind == SafetyRules::Kind::Allow)
        return ApprovalAnswers::wrap({{QStringLiteral("behavior"), QStringLiteral("allow")}});
    return ApprovalAnswers::wrap(
        {{QStringLiteral("behavior"), QStringLiteral("deny")},
         {QStringLiteral("message"),
          QStringLiteral("Bloqueado por uma regra do projeto no Varnel (%1). Siga sem isso ou peça pro usuário.")
              .arg(verdict.rule)}});
}

} // namespace

ApprovalDesk::ApprovalDesk(QString folder)
    : m_folder(std::move(folder))
{
}

std::optional<QUuid> ApprovalDesk::taskOf(const QString &requestPath)
{
    const QString name = requestPath.mid(requestPath.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.size() < 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(name.left(36));
    if (id.isNull())
        return std::nullopt;
    return id;
}

void ApprovalDesk::poll(ApprovalHost &host)
{
    // Names are joined as text: a name the hook (or anyone) chose is never
    // read as anything but a name in this folder.
    const std::optional<ConfinedFolder> dir = ConfinedFolder::open(m_folder);
    QStringList pendingList;
    if (dir) {
        for (const QString &name : dir->names().value_or(QStringList())) {
            if (name.endsWith(QLatin1String(".req")))
                pendingList.append(dir->filePath(name.chopped(4)));
        }
    }
    std::sort(pendingList.begin(), pendingList.end());
    const QSet<QString> pending(pendingList.cbegin(), pendingList.cend());

    host.requestsPending(pending);
    m_answered.intersect(pending);
    if (dir)
        ApprovalLedger::keepOnly(dir->filePath(QString()).chopped(1), pending);
    const QSet<QString> handled = host.handledRequests();

    for (const QString &request : std::as_const(pendingList)) {
        if (handled.contains(request) || m_answered.contains(request))
            continue;

        auto answerNow = [&](const std::optional<QJsonObject> &answer) {
            if (ApprovalAnswers::write(answer, request))
                m_answered.insert(request);
        };

        const std::optional<QUuid> task = taskOf(request);
        const ApprovalHost::TaskFacts facts = task ? host.taskFacts(*task) : ApprovalHost::TaskFacts{};
        // Nobody can be asked for a task the app does not run: the agent
        // gets "no decision" at once and asks in its own terminal, instead
        // of waiting out the hook's nine minutes.
        if (!task || !facts.known || facts.archived || !facts.terminalRunning) {
            answerNow(std::nullopt);
            continue;
        }
        // Only a plain file of this user is judged: a request of another
        // user, or a link to something else, is unusable.
        const QString requestName = request.mid(request.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(".req");
        const std::optional<QByteArray> bytes =
            dir->read(requestName, kMaxRequestBytes, ConfinedFolder::Owner::Me);
        if (bytes)
            ApprovalLedger::judged(request, *bytes);
        const std::optional<ApprovalRequest> parsed = bytes ? ApprovalRequest::parse(*bytes) : std::nullopt;
        if (!parsed) {
            answerNow(std::nullopt);
            continue;
        }

        if (facts.personOnly) {
            host.askUser(*parsed, *task, request);
            continue;
        }
        if (facts.projectKnown) {
            const QStringList deny = facts.denyRules.value_or(SafetyRules::defaultDeny());
            const SafetyRules::Place place{facts.worktree, parsed->cwd.value_or(QString())};
            if (const auto verdict = SafetyRules::judge(deny, facts.allowRules, parsed->tool, parsed->raw, place)) {
                answerNow(answerForRule(*verdict));
                host.ruleApplied(*verdict, *task);
                continue;
            }
        }
        if (host.gateTeamRequest(*parsed, *task, request)) {
            if (!host.handledRequests().contains(request))
                m_answered.insert(request);
            continue;
        }
        host.askUser(*parsed, *task, request);
    }
}
