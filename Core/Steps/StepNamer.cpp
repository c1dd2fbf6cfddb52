/*
 * Turns a step's diff into a short title stored on that step. describeTurn() filters steps and
 * queues a job; the job reads the diff on the git queue, input() builds the text for the model,
 * name() asks it and clean() reduces the answer to a title. The job holds the store weakly, since
 * the store can go away during either wait, and finds the step again by id when the title arrives.
 */
#include "Steps/StepNamer.h"

#include "Steps/Snapshots.h"

#include "Steps/StepNameModel.h"

#include "Model/TextRules.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"

#include <QPointer>

namespace StepNamer {

const QString instructions = QStringLiteral(
    "Você dá nomes curtos a mudanças de código. Leia o diff e diga o que ele muda de fato (o pedido e a resposta "
    "do agente são só contexto e podem não bater com o diff). Responda só com um título em português do Brasil, "
    "de 3 a 8 palavras, começando com um verbo (ex.: \"Adiciona cupom no carrinho\"). Sem aspas, sem ponto final.");

namespace {

QString trimBlanks(const QString &text)
{
    // White space but not line breaks, plus the Markdown marks.
    qsizetype start = 0;
    qsizetype end = text.size();
    auto strip = [](QChar c) {
        return c == QLatin1Char('*') || c == QLatin1Char('#')
            || (c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r'));
    };
    while (start < end && strip(text.at(start)))
        ++start;
    while (end > start && strip(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// The quote that closes `c` when `c` can open a quotation; straight quotes close themselves, and a
// closing curly quote gives none.
std::optional<QChar> closerOf(QChar c)
{
    switch (c.unicode()) {
    case 0x22:
        return QChar(0x22);
    case 0x27:
        return QChar(0x27);
    case 0x201C:
        return QChar(0x201D);
    case 0x2018:
        return QChar(0x2019);
    default:
        return std::nullopt;
    }
}

QCoro::Task<void> nameJob(QPointer<AppStore> store, QUuid taskID, Turn turn, QString folder)
{
    if (!store)
        co_return;
    QString diff;
    try {
        // Named before the wait, and holding references only (to this
        // coroutine's parameters): GCC 12 destroys twice a temporary with a
        // destructor built inside a co_await expression.
        auto work = [&folder, &turn]() {
            return Snapshots::diffText(folder, turn.parent, turn.commit,
                                       {QStringLiteral("--stat"), QStringLiteral("-p")});
        };
        diff = co_await store->runGit(work);
    } catch (...) {
        // A failed diff does not end the job: the model is still asked, with the prompt and
        // summary as its only material.
        diff.clear();
    }
    if (!store)
        co_return;
    const QString modelInput = input(turn.prompt, turn.summary, diff);
    QCoro::Task<std::optional<QString>> naming = name(modelInput);
    const std::optional<QString> title = co_await std::move(naming);
    if (!store || !title)
        co_return;
    // The title goes to the step in the store, not to the copy in `turn`; if the task no longer
    // holds a step with that id, no title is set.
    store->update(taskID, [&](TaskItem &t) {
        for (Turn &s : t.turns) {
            if (s.id == turn.id) {
                s.aiTitle = title;
                break;
            }
        }
    });
    store->save();
}

} // namespace

// The diff comes first and gets the largest share, 3500 characters against 400 for each context
// text; blank context is left out together with its label.
QString input(const std::optional<QString> &prompt, const std::optional<QString> &summary, const QString &diff)
{
    QString text = QStringLiteral("Mudanças (diff):\n") + TextRules::firstCharacters(diff, 3500) + QStringLiteral("\n");
    if (prompt) {
        const QString asked = TextRules::trimmed(*prompt);
        if (!asked.isEmpty())
            text += QStringLiteral("Contexto, o pedido: ") + TextRules::firstCharacters(asked, 400) + QStringLiteral("\n");
    }
    if (summary) {
        const QString said = TextRules::trimmed(*summary);
        if (!said.isEmpty())
            text += QStringLiteral("Contexto, o que o agente disse: ") + TextRules::firstCharacters(said, 400) + QStringLiteral("\n");
    }
    return text;
}

std::optional<QString> clean(const QString &answer)
{
    QString text = TextRules::trimmed(answer);
    QString first;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!TextRules::trimmed(line).isEmpty()) {
            first = TextRules::trimmed(line);
            break;
        }
    }
    text = first;
    // Seven is the length of the prefix: "Título: Corrige login" leaves " Corrige login", which is
    // then trimmed.
    if (text.toLower().startsWith(QStringLiteral("título:")))
        text = TextRules::trimmed(text.mid(7));
    text = trimBlanks(text);
    // Peels matching outer quotes one pair per pass, so "'Corrige login'" loses both pairs; the
    // size test keeps a lone straight quote from pairing with itself.
    while (!text.isEmpty()) {
        const std::optional<QChar> closer = closerOf(text.at(0));
        if (!closer || text.size() < 2 || text.at(text.size() - 1) != *closer)
            break;
        text = TextRules::trimmed(text.mid(1, text.size() - 2));
    }
    // Done after the peeling, so that a full stop just inside the quotes goes too.
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    // An opening quote with no closer anywhere after it is dropped, while one that closes
    // mid-title, as in "Login" corrigido, stays.
    if (!text.isEmpty()) {
        if (const std::optional<QChar> closer = closerOf(text.at(0))) {
            if (text.indexOf(*closer, 1) < 0)
                text = text.mid(1);
        }
    }
    // A straight quote left open further in is closed: Corrige "login becomes Corrige "login".
    if (text.count(QLatin1Char('"')) % 2 == 1)
        text += QLatin1Char('"');
    // Also keeps the access to text[0] below within bounds.
    if (TextRules::graphemeCount(text) < 3)
        return std::nullopt;
    if (TextRules::graphemeCount(text) >= 71)
        text = TextRules::shortened(text, 70);
    text[0] = text.at(0).toUpper();
    return text;
}

QCoro::Task<std::optional<QString>> name(QString modelInput)
{
    StepNameModel &model = StepNameModel::current();
    if (!model.available())
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> asking = model.ask(instructions, modelInput);
    const std::optional<QString> answer = co_await std::move(asking);
    if (!answer)
        co_return std::nullopt;
    co_return clean(*answer);
}

void describeTurn(AppStore &store, const QUuid &taskID, const Turn &turn)
{
    if (!store.settings().aiTitles())
        return;
    if (turn.files <= 0 || (turn.kind != TurnKind::agent && turn.kind != TurnKind::auto_))
        return;
    if (!StepNameModel::current().available())
        return;
    const std::optional<TaskItem> task = store.task(taskID);
    if (!task)
        return;
    // The job gets copies of the step and folder, so it names the step as it was when queued,
    // whatever changes while it waits its turn.
    QPointer<AppStore> s(&store);
    store.enqueueNaming([s, taskID, turn, folder = task->worktree]() { return nameJob(s, taskID, turn, folder); });
}

} // namespace StepNamer
