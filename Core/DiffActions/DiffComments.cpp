/*
 * Keeps review comments per task in the live store and sends them to the agent as a single line.
 * The lists hold QVariants, so reading unpacks them and adding packs them, and all changes go
 * through editDiffComments(). Sending works on a copy of the list: the message is built from it,
 * the reply is awaited, and only the comments in that copy are then removed by id.
 */
#include "DiffActions/DiffComments.h"

#include "DiffActions/AgentMessage.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace DiffComments {

namespace {

// The comment's code in the message is cut to this many characters.
constexpr int codeLimit = 80;

const QRegularExpression &whiteRuns()
{
    // The Unicode option lets \s match blanks such as the no-break space too.
    static const QRegularExpression re(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// The first `count` user-perceived characters (never half a character).
QString firstCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (seen < count) {
        // The text ran out before the count was reached, so it is returned whole.
        if (finder.toNextBoundary() < 0)
            return text;
        ++seen;
    }
    // The finder's position counts code units: an "e" followed by a combining accent is one
    // character seen but two units kept.
    return text.left(finder.position());
}

QString part(const DiffComment &c)
{
    // A file name may hold a line break; the message stays one line.
    QString out = flatten(c.file);
    if (c.line)
        out += QLatin1Char(':') + QString::number(*c.line);
    const QString code = firstCharacters(flatten(c.code), codeLimit);
    if (!code.isEmpty())
        out += QStringLiteral(" (`") + code + QStringLiteral("`)");
    out += QStringLiteral(" → ") + flatten(c.text);
    return out;
}

} // namespace

DiffComment make(const QString &file, std::optional<int> line, const QString &code, const QString &text)
{
    DiffComment c;
    c.id = QUuid::createUuid();
    c.file = file;
    c.line = line;
    c.code = code;
    c.text = text.trimmed();
    return c;
}

QList<DiffComment> comments(const StoreParts &store, const QUuid &taskID)
{
    QList<DiffComment> out;
    const auto found = store.live->diffComments().constFind(taskID);
    if (found == store.live->diffComments().cend())
        return out;
    for (const QVariant &v : *found) {
        // An entry of another type is skipped instead of becoming an empty comment.
        if (v.canConvert<DiffComment>())
            out.append(v.value<DiffComment>());
    }
    return out;
}

void addDiffComment(const StoreParts &store, const DiffComment &comment, const QUuid &taskID)
{
    store.live->editDiffComments([&](IdListMap &all) { all[taskID].append(QVariant::fromValue(comment)); });
}

void removeDiffComment(const StoreParts &store, const QUuid &commentID, const QUuid &taskID)
{
    // The [] below would create an empty list for a task that has none.
    if (!store.live->diffComments().contains(taskID))
        return;
    store.live->editDiffComments([&](IdListMap &all) {
        QVariantList &list = all[taskID];
        list.removeIf([&](const QVariant &v) { return v.value<DiffComment>().id == commentID; });
    });
}

void clear(const StoreParts &store, const QUuid &taskID)
{
    // Unlike removal, this leaves an empty list behind even for a task that had none.
    store.live->editDiffComments([&](IdListMap &all) { all[taskID] = QVariantList(); });
}

QString flatten(const QString &text)
{
    QString out = text;
    out.replace(whiteRuns(), QStringLiteral(" "));
    return out.trimmed();
}

QString reviewMessage(const QList<DiffComment> &comments)
{
    QStringList parts;
    parts.reserve(comments.size());
    for (const DiffComment &c : comments)
        parts.append(part(c));
    return QStringLiteral("Comentários da revisão no Varnel (ajuste cada um): ") + parts.join(QStringLiteral(" | "));
}

QCoro::Task<bool> sendDiffComments(AppStore *storePtr, QUuid taskID)
{
    StoreParts store(storePtr);
    if (!store)
        co_return false;
    const QList<DiffComment> pending = comments(*store.store(), taskID);
    if (pending.isEmpty())
        co_return false;
    const bool sent = co_await AgentMessage::send(store.store(), taskID, reviewMessage(pending));
    // Covers two cases: a refused send, which keeps the list for another try, and a store that
    // went away, where there is no list left to trim.
    if (!sent || !store)
        co_return sent;
    QSet<QUuid> gone;
    for (const DiffComment &c : pending)
        gone.insert(c.id);
    store.live->editDiffComments([&](IdListMap &all) {
        // The list may have been dropped during the wait, and [] would bring it back.
        if (!all.contains(taskID))
            return;
        all[taskID].removeIf([&](const QVariant &v) { return gone.contains(v.value<DiffComment>().id); });
    });
    co_return true;
}

} // namespace DiffComments
