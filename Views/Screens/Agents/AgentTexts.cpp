/*
 * Makes the texts and choices for agent cards and for editing a profile, from the values passed in
 * and with no state kept. Editing works on a draft taken by value and returned changed: newProfile
 * starts one, withKind and withDetected alter it, canSave tells whether it may be stored and
 * forSaving fills in a blank name. defaultCommand and folderVariable return an empty string for a
 * kind that has none, and their callers here rely on that.
 */
#include "AgentTexts.h"

namespace AgentTexts {

QString displayName(const AgentProfile &profile)
{
    return profile.name.isEmpty() ? label(profile.kind) : profile.name;
}

QString subtitle(const AgentProfile &profile)
{
    QStringList parts;
    if (!profile.account.isEmpty()) {
        if (profile.account.contains(QLatin1Char('@'))) {
            // Only the first non-empty piece is shown: "ana@site" gives "ana", and "@site" gives
            // "site".
            const QStringList pieces = profile.account.split(QLatin1Char('@'), Qt::SkipEmptyParts);
            parts.append(pieces.isEmpty() ? QString() : pieces.first());
        } else {
            parts.append(profile.account);
        }
    }
    if (!profile.plan.isEmpty())
        parts.append(profile.plan);
    QString version = profile.version;
    // Drops the program's own name from the version text, leaving the number: "codex-cli 0.5"
    // becomes " 0.5", and after the trimming below "v0.5" is shown.
    version.remove(QLatin1Char('(') + label(profile.kind) + QLatin1Char(')'));
    version.remove(QStringLiteral("codex-cli"));
    qsizetype start = 0;
    qsizetype end = version.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // start never passes end, so a text of blanks alone ends as an empty range and adds no version
    // part. Only spaces and tabs are trimmed.
    while (start < end && blank(version.at(start)))
        ++start;
    while (end > start && blank(version.at(end - 1)))
        --end;
    version = version.mid(start, end - start);
    if (!version.isEmpty())
        parts.append(QLatin1Char('v') + version);
    if (parts.isEmpty())
        return label(profile.kind);
    return parts.join(QStringLiteral(" · "));
}

QString usageMessage(AgentKind kind)
{
    switch (kind) {
    case AgentKind::claude: return QStringLiteral("O uso do plano aparece quando o Claude rodar numa tarefa do Varnel.");
    case AgentKind::codex: return QStringLiteral("O uso do plano aparece depois da primeira conversa com o Codex.");
    default: return QStringLiteral("Essa CLI não mostra o uso do plano.");
    }
}

QString busyText(int busy, qint64 maxParallel)
{
    return QString::number(busy) + QStringLiteral(" de ") + QString::number(maxParallel) + QStringLiteral(" agora");
}

QString autonomyText(Autonomy autonomy)
{
    return autonomy == Autonomy::edits ? QStringLiteral("Edita sozinho") : QStringLiteral("Pede permissão");
}

QString autonomySymbol(Autonomy autonomy)
{
    return autonomy == Autonomy::edits ? QStringLiteral("pencil") : QStringLiteral("hand.raised");
}

QString folderTip(const QString &configDir)
{
    return configDir.isEmpty() ? QString() : QStringLiteral("Pasta da conta: ") + configDir;
}

bool offersMaestro(AgentKind kind, bool isMaestro)
{
    // The profile that already is the Maestro gets no offer, and a plain shell never does.
    return !isMaestro && kind != AgentKind::shell;
}

QStringList plans(AgentKind kind)
{
    switch (kind) {
    case AgentKind::claude:
        return {QStringLiteral("Pro"), QStringLiteral("Max 5x"), QStringLiteral("Max 20x"), QStringLiteral("Team"),
                QStringLiteral("API")};
    case AgentKind::codex:
        return {QStringLiteral("Free"), QStringLiteral("Plus"), QStringLiteral("Pro"), QStringLiteral("Team"),
                QStringLiteral("API")};
    case AgentKind::gemini:
        return {QStringLiteral("Free"), QStringLiteral("AI Pro"), QStringLiteral("AI Ultra"), QStringLiteral("API")};
    default: return {QStringLiteral("Free"), QStringLiteral("Pago"), QStringLiteral("API")};
    }
}

QString defaultCommand(AgentKind kind)
{
    switch (kind) {
    case AgentKind::claude: return QStringLiteral("claude");
    case AgentKind::codex: return QStringLiteral("codex");
    case AgentKind::gemini: return QStringLiteral("gemini");
    case AgentKind::opencode: return QStringLiteral("opencode");
    default: return QString();
    }
}

QString folderVariable(AgentKind kind)
{
    switch (kind) {
    case AgentKind::claude: return QStringLiteral("CLAUDE_CONFIG_DIR");
    case AgentKind::codex: return QStringLiteral("CODEX_HOME");
    case AgentKind::gemini: return QStringLiteral("GEMINI_CLI_HOME");
    default: return QString();
    }
}

QString folderHint(AgentKind kind)
{
    const QString variable = folderVariable(kind);
    // A kind without a folder variable gets no hint, as the sentence would have no name to end
    // with.
    if (variable.isEmpty())
        return QString();
    return QStringLiteral("Pra usar outra conta da mesma IA. Vira ") + variable + QLatin1Char('.');
}

bool detectsPlan(AgentKind kind)
{
    return kind == AgentKind::claude || kind == AgentKind::codex;
}

AgentProfile withKind(AgentProfile draft, AgentKind kind)
{
    // Text the user typed is kept; empty or default text follows the kind. Going from claude to
    // codex turns the command "claude" into "codex", but "claude --debug" stays as it is.
    bool commandIsDefault = draft.command.isEmpty();
    bool nameIsDefault = draft.name.isEmpty();
    // Every kind's defaults are compared, not just those of draft.kind, so a default left over
    // from another kind is still recognised.
    for (AgentKind k : allAgentKinds()) {
        const QString word = defaultCommand(k);
        if (!word.isEmpty() && draft.command == word)
            commandIsDefault = true;
        if (draft.name == label(k))
            nameIsDefault = true;
    }
    // For a kind without a default command this empties the field, and canSave then asks for a
    // command unless the kind is custom.
    if (commandIsDefault)
        draft.command = defaultCommand(kind);
    if (nameIsDefault)
        draft.name = label(kind);
    draft.kind = kind;
    return draft;
}

AgentProfile withDetected(AgentProfile draft, const PlanDetector::Info &info)
{
    // A detected plan replaces the one in the draft, while a detected account only fills an empty
    // field, so an account typed by hand survives.
    if (info.plan)
        draft.plan = *info.plan;
    if (info.account && draft.account.isEmpty())
        draft.account = *info.account;
    return draft;
}

QString detectNote(AgentKind kind, const PlanDetector::Info &info)
{
    if (info.plan)
        return QStringLiteral("Lido da conta logada no ") + label(kind) + QLatin1Char('.');
    return QStringLiteral("Não achei o plano. Faça login nessa CLI primeiro.");
}

bool canSave(const AgentProfile &draft)
{
    // A command of blanks alone counts as missing. The custom kind may be saved without one.
    return draft.kind == AgentKind::custom || !draft.command.trimmed().isEmpty();
}

AgentProfile forSaving(AgentProfile draft)
{
    // Only a blank name is replaced; any other is kept exactly as typed, outer spaces included.
    if (draft.name.trimmed().isEmpty())
        draft.name = label(draft.kind);
    return draft;
}

QString removeQuestion(int tasksUsing)
{
    // An empty text means there is nothing to ask. One task has its own sentence because the
    // Portuguese noun and verb change in the plural.
    if (tasksUsing <= 0)
        return QString();
    if (tasksUsing == 1)
        return QStringLiteral("1 tarefa ainda usa este agente. Remover mesmo assim?");
    return QString::number(tasksUsing) + QStringLiteral(" tarefas ainda usam este agente. Remover mesmo assim?");
}

AgentProfile newProfile()
{
    AgentProfile p;
    p.id = QUuid::createUuid();
    p.name.clear();
    p.kind = AgentKind::claude;
    // Equal to defaultCommand for claude, so withKind still treats it as a default and swaps it
    // when another kind is chosen. The empty name is handled likewise.
    p.command = QStringLiteral("claude");
    p.account.clear();
    p.plan.clear();
    p.strengths.clear();
    p.configDir.clear();
    p.extraEnv.clear();
    p.maxParallel = 2;
    p.autonomy = Autonomy::ask;
    p.enabled = true;
    p.version.clear();
    return p;
}

} // namespace AgentTexts
