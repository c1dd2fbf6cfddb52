/*
 * Gathers a task's steps with their patches and pictures and writes them as one HTML page.
 * collectChanges() reads the git changes in batches, with a diff per step as the fallback;
 * addShots() then fills in the pictures on a small thread pool, and collect() runs the two in
 * order and waits. html() runs no git and loads no picture: it renders the list it is given,
 * masking and then escaping stored text. A failed git call leaves an empty patch, and a picture
 * that can't be loaded or encoded leaves no shot.
 */
#include "Export/TaskExport.h"

#include "Git/Git.h"
#include "Git/Worktrees.h"
#include "Preview/StepShots.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace TaskExport {

namespace {

// The class names here must match the ones html() writes, and a, d, h and meta the ones
// lineClass() returns. Colours go through the variables of the first rule, so the dark scheme only
// has to redefine those.
const QStringList &styleSheet()
{
    static const QStringList lines{
        QStringLiteral(":root{--bg:#f6f5f2;--card:#fff;--ink:#1c1c1e;--mute:#6b6b70;--line:#e6e4df;--add:#0b7a61;--del:#b8430f;--addbg:#e7f5ef;--delbg:#fbece5}"),
        QStringLiteral("@media (prefers-color-scheme:dark){:root{--bg:#111113;--card:#1a1a1d;--ink:#f4f4f5;--mute:#9a9aa2;--line:#2a2a2e;--add:#7fe3cb;--del:#f7b59a;--addbg:#12302a;--delbg:#3a2018}}"),
        QStringLiteral("*{box-sizing:border-box}body{margin:0;background:var(--bg);color:var(--ink);font:15px/1.55 -apple-system,system-ui,sans-serif}"),
        QStringLiteral("main{max-width:920px;margin:0 auto;padding:40px 20px}header h1{font-size:30px;margin:0 0 6px}header p{color:var(--mute);margin:0}"),
        QStringLiteral(".meta-row{display:flex;gap:18px;flex-wrap:wrap;margin:18px 0 30px;color:var(--mute);font-size:13px}"),
        QStringLiteral(".turn{background:var(--card);border:1px solid var(--line);border-radius:14px;padding:18px 20px;margin:0 0 16px}"),
        QStringLiteral(".head{display:flex;align-items:baseline;gap:10px;flex-wrap:wrap}.head h2{font-size:17px;margin:0;flex:1}"),
        QStringLiteral(".n{font-size:11px;font-weight:700;background:var(--ink);color:var(--card);border-radius:99px;padding:2px 8px}"),
        QStringLiteral(".stat{font-size:12px;color:var(--mute)}.add{color:var(--add)}.del{color:var(--del)}"),
        QStringLiteral(".ask,.reply{margin:12px 0 0;padding:10px 12px;border-radius:10px;background:var(--bg);white-space:pre-wrap}"),
        QStringLiteral("small{display:block;font-size:11px;font-weight:600;color:var(--mute);margin-bottom:2px}"),
        QStringLiteral(".ok{color:var(--add);margin:10px 0 0}.bad{color:var(--del);margin:10px 0 0}"),
        QStringLiteral("img{width:100%;border-radius:10px;border:1px solid var(--line);margin-top:12px}"),
        QStringLiteral("details{margin-top:12px}summary{cursor:pointer;color:var(--mute);font-size:13px}"),
        QStringLiteral("pre{overflow:auto;font:12px/1.45 ui-monospace,Menlo,monospace;background:var(--bg);border-radius:10px;padding:12px}"),
        QStringLiteral("pre .a{color:var(--add);background:var(--addbg)}pre .d{color:var(--del);background:var(--delbg)}pre .h{color:#4b8ee6}pre .meta{color:var(--mute)}"),
        QStringLiteral("footer{color:var(--mute);font-size:12px;margin-top:30px}"),
    };
    return lines;
}

// Handles only words whose plural adds an "s": 1 gives "1 passo", 0 gives "0 passos".
QString plural(qint64 n, const QString &word)
{
    return QString::number(n) + QLatin1Char(' ') + word + (n == 1 ? QString() : QStringLiteral("s"));
}

// Returns the style class of one patch line. The file headers are tested first, because "+++" and
// "---" would otherwise match the single "+" and "-" of added and deleted lines. An unchanged line
// gets an empty class.
QString lineClass(const QString &piece)
{
    for (const char *meta : {"+++", "---", "diff ", "index "})
        if (piece.startsWith(QLatin1String(meta)))
            return QStringLiteral("meta");
    if (piece.startsWith(QLatin1Char('+')))
        return QStringLiteral("a");
    if (piece.startsWith(QLatin1Char('-')))
        return QStringLiteral("d");
    if (piece.startsWith(QLatin1String("@@")))
        return QStringLiteral("h");
    return QString();
}

} // namespace

// Takes lower-case hexadecimal of full length, 40 digits for SHA-1 or 64 for SHA-256; a shortened
// id or a name such as HEAD does not match.
bool isCommitId(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9a-f]{40}|[0-9a-f]{64})$"));
    return hex.match(text).hasMatch();
}

// A patch five lines over maxPatchLines keeps its first maxPatchLines lines and ends with "… (5
// linhas a mais)". A final newline counts as one more, empty, line.
QString shortened(const QString &patch)
{
    const QStringList pieces = patch.split(QLatin1Char('\n'));
    if (pieces.size() <= maxPatchLines)
        return patch;
    return pieces.mid(0, maxPatchLines).join(QLatin1Char('\n')) + QStringLiteral("\n… (")
        + QString::number(pieces.size() - maxPatchLines) + QStringLiteral(" linhas a mais)");
}

namespace {

// An empty result stands for a step without a parent, an id that fails the check and a git failure
// alike; html() then leaves the changes section out.
QString patchWith(const QString &worktree, const Turn &turn, const std::optional<Git::Settings> &settings)
{
    // Ids come from the state file: only full hexadecimal ids reach git, so
    // no stored text can be read as one of its options.
    if (turn.parent.isEmpty() || !isCommitId(turn.parent) || !isCommitId(turn.commit))
        return QString();
    // The closing "--" tells git that what precedes it are revisions, not paths.
    const QStringList arguments{QStringLiteral("diff"), QStringLiteral("--no-color"), QStringLiteral("--unified=2"),
                                turn.parent, turn.commit, QStringLiteral("--")};
    try {
        if (settings)
            return Git::run(arguments, worktree, {}, Git::Hooks::none, *settings);
        return Git::run(arguments, worktree);
    } catch (...) {
        return QString();
    }
}

struct Logged
{
    // Empty for a commit that has no parent.
    QString firstParent;
    QString patch;
};

// Each commit's changes against its first parent, from one git log for a
// whole run of commits: a step whose parent is its commit's first parent
// (nearly all of them) needs no git of its own. Empty when git fails.
QHash<QString, Logged> loggedPatches(const QString &worktree, const QStringList &commits,
                                     const std::optional<Git::Settings> &settings)
{
    QHash<QString, Logged> found;
    // A few hundred ids a call keeps the command line short.
    constexpr qsizetype chunk = 300;
    for (qsizetype start = 0; start < commits.size(); start += chunk) {
        // --no-walk shows just the named commits and not their ancestors.
        // --diff-merges=first-parent gives a merge a plain diff against its first parent, the one
        // kept in firstParent. The format opens each record with a NUL, which the split below
        // relies on.
        QStringList arguments{QStringLiteral("log"), QStringLiteral("--no-walk=unsorted"), QStringLiteral("-p"),
                              QStringLiteral("--no-color"), QStringLiteral("--unified=2"),
                              QStringLiteral("--diff-merges=first-parent"), QStringLiteral("--format=%x00%H %P")};
        arguments += commits.mid(start, chunk);
        arguments.append(QStringLiteral("--"));
        QString out;
        try {
            out = settings ? Git::run(arguments, worktree, {}, Git::Hooks::none, *settings)
                           : Git::run(arguments, worktree);
        } catch (...) {
            // Drops the chunks already read as well; collectChanges() then finds no commit here
            // and runs a separate diff for each step.
            return {};
        }
        // Records: "\0<commit> <parents>\n", a blank line, the changes.
        for (const QString &record : out.split(QChar(u'\0'), Qt::SkipEmptyParts)) {
            const qsizetype headEnd = record.indexOf(u'\n');
            // The first id is the commit and the second its first parent; the further parents of a
            // merge are not used. A record without a newline is all header and has no changes.
            const QStringList ids = record.left(headEnd < 0 ? record.size() : headEnd).split(u' ', Qt::SkipEmptyParts);
            if (ids.isEmpty())
                continue;
            QString changes = headEnd < 0 ? QString() : record.mid(headEnd + 1);
            // Removes the blank line between header and changes, so the text starts at its "diff"
            // line like the output of patchWith().
            if (changes.startsWith(u'\n'))
                changes.remove(0, 1);
            found.insert(ids.first(), {ids.size() > 1 ? ids.at(1) : QString(), changes});
        }
    }
    return found;
}

} // namespace

QString patch(const QString &worktree, const Turn &turn)
{
    return patchWith(worktree, turn, std::nullopt);
}

// Loads a step's picture and returns it as JPEG bytes, or nothing when there is no picture or the
// encoding fails.
std::optional<QByteArray> shot(const QUuid &taskID, qint64 turnIndex)
{
    const QImage picture = StepShots::load(taskID, turnIndex);
    if (picture.isNull())
        return std::nullopt;
    // JPEG has no transparency: lay the picture over white.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is saved, so no painting is still
        // active on it.
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!flat.save(&buffer, "JPEG", 70))
        return std::nullopt;
    return bytes;
}

// Returns the task's own steps in order, each with its patch and with shot left empty for
// addShots() to fill.
QList<TurnData> collectChanges(const TaskItem &task)
{
    const QList<Turn> turns = task.ownTurns();
    // The copy's settings are read once for all of its diffs.
    std::optional<Git::Settings> settings;
    try {
        settings = Git::readSettings(task.worktree);
    } catch (...) {
        // Each diff then tries on its own (and fails the same way).
    }
    // Only steps with two full ids go into the batch, so no other stored text reaches the git log
    // command line.
    QStringList commits;
    for (const Turn &turn : turns)
        if (isCommitId(turn.parent) && isCommitId(turn.commit))
            commits.append(turn.commit);
    const QHash<QString, Logged> logged = loggedPatches(task.worktree, commits, settings);
    QList<TurnData> result;
    result.reserve(turns.size());
    for (const Turn &turn : turns) {
        const auto found = logged.constFind(turn.commit);
        // The logged patch fits only if the step starts from the commit's first parent. A step
        // from A to C, where C's first parent is B, needs its own diff, since the log holds the
        // changes from B to C. The id check also keeps an empty parent from matching the empty
        // firstParent of a root commit.
        if (isCommitId(turn.parent) && found != logged.constEnd() && found->firstParent == turn.parent)
            result.append({turn, found->patch, std::nullopt});
        else
            result.append({turn, patchWith(task.worktree, turn, settings), std::nullopt});
    }
    return result;
}

// Built on first use and shared by later exports. An ideal thread count of 6 gives 3 threads, 16
// gives 8 cut to 4, and 1 gives 0 raised to 1.
QThreadPool *picturePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool; // lives with the process
        p->setObjectName(QStringLiteral("varnel.export.pictures"));
        // Encoding is all processor work: half the cores at most, so the
        // rest of the app keeps its share.
        p->setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 2, 4));
        return p;
    }();
    return pool;
}

// Fills the list in place and returns at once, so the caller must keep the list alive and leave it
// alone until the future finishes.
QFuture<void> addShots(const QUuid &taskID, QList<TurnData> &turns)
{
    // Each call writes only the shot of its own element, so the calls need no lock and the order
    // of steps stays. taskID is captured by value because the caller's reference may be gone while
    // the work still runs.
    return QtConcurrent::map(picturePool(), turns, [taskID](TurnData &data) {
        if (StepShots::readable(taskID, data.turn.index))
            data.shot = shot(taskID, data.turn.index);
    });
}

// Blocks the calling thread until the pictures are done. The wait can't be dropped: the pool's
// threads write into the local list that is returned here.
QList<TurnData> collect(const TaskItem &task)
{
    QList<TurnData> result = collectChanges(task);
    addShots(task.id, result).waitForFinished();
    return result;
}

QString escaped(const QString &text)
{
    QString out = text;
    // The ampersand has to go first: replaced last, it would also hit the entities made by the
    // other steps, turning "<" into "&amp;lt;". Single quotes stay as they are, so attribute
    // values must stand in double quotes.
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return out;
}

// Returns the address in fully encoded form if it is a valid http or https URL with a host,
// otherwise nothing. The result is not yet escaped for HTML; the caller does that.
std::optional<QString> webAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

QString masked(const QString &text, const QMap<QString, QString> &secrets)
{
    QList<std::pair<QString, QString>> values; // value, marker
    // Empty values must be left out: one would match at every place and advance by zero, so the
    // loop below would never end.
    for (auto it = secrets.cbegin(); it != secrets.cend(); ++it)
        if (!it.value().isEmpty())
            values.append({it.value(), QStringLiteral("[segredo ") + it.key() + QLatin1Char(']')});
    if (values.isEmpty())
        return text;
    // With A as "abc" and B as "abcdef", the text "xabcdef" becomes "x[segredo B]"; trying A first
    // would give "x[segredo A]def" and leave part of B showing. Values of equal length keep the
    // order of their keys.
    std::stable_sort(values.begin(), values.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    // One pass, the longest value first at each place: a marker never has
    // another value replaced inside it.
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (const auto &[value, marker] : values) {
            // Near the end of the text mid() returns a shorter piece, which can't equal the value,
            // so no bounds check is needed.
            if (QStringView(text).mid(i, value.size()) == value) {
                out += marker;
                i += value.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text.at(i++);
    }
    return out;
}

QString fileName(const QString &title)
{
    return Worktrees::slugify(title) + QStringLiteral(".html");
}

// Builds the whole page as one string. The result depends on its arguments alone: the build time
// and the time zone are passed in rather than read from the system.
QString html(const TaskItem &task, const QString &project, const QString &agent, const QList<TurnData> &turns,
             const LineChange &total, const QMap<QString, QString> &secrets, const QDateTime &builtAt,
             const QTimeZone &zone)
{
    // Masks first and escapes second. In the other order a secret such as "a&b" would already read
    // "a&amp;b" and no longer match its value.
    const auto text = [&](const QString &raw) { return escaped(masked(raw, secrets)); };
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const auto date = [&](const QDateTime &when) {
        return brazil.toString(when.toTimeZone(zone), QStringLiteral("d 'de' MMMM, HH:mm"));
    };

    QString page;
    page.reserve(64 * 1024);
    page += QStringLiteral("<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                           "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n<title>");
    page += text(task.title);
    page += QStringLiteral("</title>\n<style>\n");
    for (const QString &line : styleSheet())
        page += line + QLatin1Char('\n');
    page += QStringLiteral("</style></head><body><main>\n<header><h1>");
    page += text(task.title);
    page += QStringLiteral("</h1><p>") + text(project) + QStringLiteral(" · ") + text(agent)
        + QStringLiteral(" · branch <code>") + text(task.branch)
        + QStringLiteral("</code></p></header>\n<div class=\"meta-row\"><span>");
    page += plural(turns.size(), QStringLiteral("passo"));
    page += QStringLiteral("</span><span class=\"add\">+") + QString::number(total.added)
        + QStringLiteral("</span><span class=\"del\">−") + QString::number(total.deleted)
        + QStringLiteral("</span>\n<span>começou ") + date(task.createdAt) + QStringLiteral("</span>");
    // Only a web address becomes a link: a stored "javascript:" one would
    // run in the reader's browser.
    if (task.prURL) {
        // The address is masked before it is parsed, so a secret inside it is replaced in the link
        // too, and escaped afterwards for the attribute. When webAddress() refuses it, the page
        // simply has no link.
        if (const std::optional<QString> address = webAddress(masked(*task.prURL, secrets)))
            page += QStringLiteral("<a href=\"") + escaped(*address) + QStringLiteral("\">PR</a>");
    }
    page += QStringLiteral("</div>\n");

    if (turns.isEmpty())
        page += QStringLiteral("<p>Nenhum passo ainda.</p>");
    for (const TurnData &data : turns) {
        const Turn &t = data.turn;
        // An aiTitle that is set but empty counts as absent, and the step's own title() is used.
        const QString title = t.aiTitle && !t.aiTitle->isEmpty() ? *t.aiTitle : t.title();
        page += QStringLiteral("<section class=\"turn\"><div class=\"head\"><span class=\"n\">Passo ")
            + QString::number(t.index) + QStringLiteral("</span><h2>") + text(title) + QStringLiteral("</h2>");
        page += QStringLiteral("<span class=\"stat\"><b class=\"add\">+") + QString::number(t.added)
            + QStringLiteral("</b> <b class=\"del\">−") + QString::number(t.deleted) + QStringLiteral("</b> · ")
            + date(t.date) + QStringLiteral("</span></div>");
        // A prompt of nothing but white space gets no box; the summary below follows the same
        // rule.
        if (t.prompt && !t.prompt->trimmed().isEmpty())
            page += QStringLiteral("<p class=\"ask\"><small>Pedido</small>") + text(t.prompt->trimmed())
                + QStringLiteral("</p>");
        if (t.summary && !t.summary->trimmed().isEmpty())
            page += QStringLiteral("<p class=\"reply\"><small>O agente respondeu</small>") + text(t.summary->trimmed())
                + QStringLiteral("</p>");
        if (t.tests)
            page += (t.tests->passed ? QStringLiteral("<p class=\"ok\">Testes passando (")
                                     : QStringLiteral("<p class=\"bad\">Testes falhando ("))
                + text(t.tests->command) + QStringLiteral(")</p>");
        if (t.flows) {
            for (const FlowResult &flow : *t.flows)
                page += (flow.passed ? QStringLiteral("<p class=\"ok\">Fluxo ") : QStringLiteral("<p class=\"bad\">Fluxo "))
                    + text(flow.name) + QStringLiteral(": ") + text(flow.message) + QStringLiteral("</p>");
        }
        if (t.review)
            page += QStringLiteral("<p class=\"reply\"><small>Segunda opinião · ") + text(t.review->reviewer)
                + QStringLiteral("</small>") + text(t.review->text) + QStringLiteral("</p>");
        // The picture goes into the page itself as base64, so the exported file needs no image
        // beside it.
        if (data.shot)
            page += QStringLiteral("<img alt=\"Como a página ficou no passo ") + QString::number(t.index)
                + QStringLiteral("\" src=\"data:image/jpeg;base64,") + QString::fromLatin1(data.shot->toBase64())
                + QStringLiteral("\">");
        if (!data.patch.isEmpty()) {
            page += QStringLiteral("<details><summary>Mudanças (") + plural(t.files, QStringLiteral("arquivo"))
                + QStringLiteral(")</summary><pre>");
            // Masked whole before it is cut into lines, so a value that spans
            // lines (a key file) goes as well.
            const QStringList pieces = shortened(masked(data.patch, secrets)).split(QLatin1Char('\n'));
            // Newlines go between the spans and not after the last one, since inside a pre element
            // each of them shows as a line break.
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0)
                    page += QLatin1Char('\n');
                // Only escaped here, because the patch is already masked; a second masking could
                // replace a value inside a marker.
                page += QStringLiteral("<span class=\"") + lineClass(pieces[i]) + QStringLiteral("\">")
                    + escaped(pieces[i]) + QStringLiteral("</span>");
            }
            page += QStringLiteral("</pre></details>");
        }
        page += QStringLiteral("</section>");
    }
    page += QStringLiteral("\n<footer>Exportado do Varnel em ") + date(builtAt)
        + QStringLiteral(".</footer>\n</main></body></html>");
    return page;
}

} // namespace TaskExport
