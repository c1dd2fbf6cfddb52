/*
 * Guesses a task's role from the words people wrote about it. roleOf() tries the current pipeline
 * stage first, then hands the title and a brief to role(), which asks roleIn() about each in turn.
 * roleIn() compares the start of each word with the stems, and a generic stem counts only when no
 * specific one turns up.
 */
#include "Mission/MissionRole.h"

#include "Model/TextRules.h"

#include <QSet>

#include <array>

namespace Mission {

namespace {

// Roles in the order a word is tried against them.
constexpr std::array<Role, 4> kTryOrder{Role::review, Role::test, Role::plan, Role::build};

// The words of a folded text: runs of letters and digits.
QStringList words(const QString &text)
{
    QStringList out;
    QString word;
    // Going by code points keeps a letter outside the basic plane in one piece. Digits count as
    // word characters, so "e2e-login" gives "e2e" and "login".
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            word += QString::fromUcs4(&c, 1);
        } else if (!word.isEmpty()) {
            out.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        out.append(word);
    return out;
}

const QSet<QString> &genericSet()
{
    static const QSet<QString> set(genericStems().cbegin(), genericStems().cend());
    return set;
}

} // namespace

QString roleLabel(Role role)
{
    switch (role) {
    case Role::plan:
        return QStringLiteral("Planeja");
    case Role::build:
        return QStringLiteral("Implementa");
    case Role::test:
        return QStringLiteral("Testa");
    case Role::review:
        return QStringLiteral("Revisa");
    }
    return QString();
}

const QStringList &stems(Role role)
{
    static const QStringList plan{QStringLiteral("planej"),  QStringLiteral("plano"),   QStringLiteral("plan"),
                                  QStringLiteral("arquitet"), QStringLiteral("investig"), QStringLiteral("pesquis"),
                                  QStringLiteral("analis"),  QStringLiteral("explor"),  QStringLiteral("mapei"),
                                  QStringLiteral("estud"),   QStringLiteral("propon")};
    static const QStringList build{
        QStringLiteral("implement"), QStringLiteral("adicion"), QStringLiteral("corrij"), QStringLiteral("corrig"),
        QStringLiteral("consert"),   QStringLiteral("fix"),     QStringLiteral("refator"), QStringLiteral("constru"),
        QStringLiteral("troqu"),     QStringLiteral("migr"),    QStringLiteral("build"),  QStringLiteral("escrev"),
        QStringLiteral("faca"),      QStringLiteral("faz"),     QStringLiteral("cri"),    QStringLiteral("add"),
        QStringLiteral("atualiz"),   QStringLiteral("mude"),    QStringLiteral("mud")};
    static const QStringList test{QStringLiteral("test"), QStringLiteral("spec"), QStringLiteral("qa"),
                                  QStringLiteral("cobertura"), QStringLiteral("e2e")};
    static const QStringList review{QStringLiteral("revis"),  QStringLiteral("review"), QStringLiteral("audit"),
                                    QStringLiteral("avali"),  QStringLiteral("confer"), QStringLiteral("inspec")};
    switch (role) {
    case Role::plan:
        return plan;
    case Role::build:
        return build;
    case Role::test:
        return test;
    case Role::review:
        return review;
    }
    return build;
}

const QStringList &genericStems()
{
    // Each entry must be spelled exactly as in stems(), because roleIn() looks up the matched stem
    // here and not the word.
    static const QStringList weak{QStringLiteral("escrev"), QStringLiteral("faca"),    QStringLiteral("faz"),
                                  QStringLiteral("cri"),    QStringLiteral("add"),     QStringLiteral("atualiz"),
                                  QStringLiteral("mude"),   QStringLiteral("mud")};
    return weak;
}

// Returns at the first specific stem and otherwise gives the role of the first generic one. In
// "Cria testes", "cria" matches the generic "cri" and remembers build, then "testes" matches
// "test" and the answer is test. "Cria" alone gives build.
std::optional<Role> roleIn(const QString &text)
{
    std::optional<Role> remembered;
    // The stems are in lower case and startsWith() is case-sensitive, so the text is lowered
    // before it is split.
    for (const QString &word : words(TextRules::folded(text).toLower())) {
        for (const Role role : kTryOrder) {
            for (const QString &stem : stems(role)) {
                if (!word.startsWith(stem))
                    continue;
                if (!genericSet().contains(stem))
                    return role;
                // Only the first generic match is kept; later ones do not replace it.
                if (!remembered)
                    remembered = role;
                break;
            }
        }
    }
    return remembered;
}

QString delegationFooter()
{
    return QStringLiteral("(Tarefa delegada pelo Maestro");
}

std::optional<Role> role(const QString &title, const std::optional<QString> &brief)
{
    // Any role found in the title wins, even through a generic stem, and the brief is then not
    // read.
    if (const std::optional<Role> fromTitle = roleIn(title))
        return fromTitle;
    if (!brief)
        return std::nullopt;
    const qsizetype footer = brief->indexOf(delegationFooter());
    // The footer and what follows it are dropped before the length limit, so words in it cannot
    // decide the role. A brief without the footer is used from its start.
    const QString own = footer < 0 ? *brief : brief->left(footer);
    return roleIn(TextRules::firstCharacters(own, 400));
}

std::optional<Role> roleOf(const TaskItem &task)
{
    // The index is checked at both ends because at() must not be called outside the list. A stage
    // whose text names no role falls through to the title and brief.
    if (task.pipeline && task.pipeline->index >= 0 && task.pipeline->index < task.pipeline->stages.size()) {
        if (const std::optional<Role> stage = roleIn(task.pipeline->stages.at(task.pipeline->index).role))
            return stage;
    }
    // The brief is the initial prompt, else the prompt of the task's first own turn, else that of
    // its first turn of any sort. With none of them, the title alone decides.
    std::optional<QString> brief = task.initialPrompt;
    if (!brief) {
        const QList<Turn> own = task.ownTurns();
        if (!own.isEmpty())
            brief = own.first().prompt;
    }
    if (!brief && !task.turns.isEmpty())
        brief = task.turns.first().prompt;
    return role(task.title, brief);
}

} // namespace Mission
