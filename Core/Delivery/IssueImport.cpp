/*
 * Lists a repository's open issues by running gh, and turns one of them into the text of a
 * request. listIssues() moves the blocking issues() onto the runner's pool; issues() finds the
 * tool, runs it in the repository's folder and hands its output to parse(), which passes every
 * text it keeps through plainText(). Failures travel upwards as exceptions until listIssues()
 * turns them into Listing::error. The one piece of shared state is the folder override, which a
 * worker may read while another thread sets it, so both sides take the mutex.
 */
#include "Delivery/IssueImport.h"

#include "Delivery/RepoChecks.h"
#include "Foundation/Background.h"
#include "Git/Git.h"
#include "Git/GitError.h"
#include "Model/TextRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>

#include <cmath>

namespace GitHub {

namespace {

// Guards folderOverride: findGh() reads it on a pool thread when called through listIssues().
QMutex folderLock;
std::optional<QStringList> folderOverride;

// These marks, embeddings, overrides and isolates are invisible but can change the order in which
// text is shown. Unicode files them as format characters, not controls, so the control test in
// plainText() would not catch them.
bool isDirectionControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

// JSON numbers are doubles: only a whole number in range is an issue number.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // All three tests come before the cast, because converting an infinite or far too large double
    // to qint64 is undefined. The limit lies just under 2^53, up to which a double holds every
    // whole number exactly. 12.0 passes, 12.5 does not.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

} // namespace

QString missingGhMessage()
{
    return QStringLiteral("Instale o GitHub CLI (sudo apt install gh) e rode gh auth login.");
}

QString listFailedMessage()
{
    return QStringLiteral("O gh não conseguiu listar as issues.");
}

QString plainText(const QString &text, bool lines)
{
    QString out;
    out.reserve(text.size());
    // Works on whole code points, so a character stored as a surrogate pair is judged and copied
    // as one.
    const QList<uint> points = text.toUcs4();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points.at(i);
        if (c == U'\r') {
            // A CR LF pair is one line break.
            if (i + 1 < points.size() && points.at(i + 1) == U'\n')
                continue;
            // Only a lone carriage return gets here. In "a\r\nb" the return is skipped and the
            // line feed of the next round makes the single break.
            out.append(lines ? QLatin1Char('\n') : QLatin1Char(' '));
            continue;
        }
        if (c == U'\n' || c == U'\t') {
            out.append(lines ? QChar(char16_t(c)) : QLatin1Char(' '));
            continue;
        }
        // The Unicode line and paragraph separators are not controls either, and would otherwise
        // slip into a text meant to be one line.
        if (c == 0x2028 || c == 0x2029) {
            out.append(lines ? QLatin1Char('\n') : QLatin1Char(' '));
            continue;
        }
        // This has to follow the cases above, since carriage return, line feed and tab are control
        // characters too and would be dropped instead of converted.
        if (QChar::category(c) == QChar::Other_Control || isDirectionControl(c))
            continue;
        const char32_t one[1] = {c};
        out.append(QString::fromUcs4(one, 1));
    }
    return out;
}

QList<Issue> parse(const QByteArray &json)
{
    QList<Issue> result;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return result;
    const QJsonArray entries = doc.array();
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            continue;
        const QJsonObject object = entry.toObject();
        const std::optional<qint64> number = wholeNumber(object.value(QStringLiteral("number")));
        const QJsonValue title = object.value(QStringLiteral("title"));
        if (!number || !title.isString())
            continue;
        Issue issue;
        issue.number = *number;
        issue.title = plainText(title.toString(), false);
        // toString() gives an empty string for a null or missing value, so an issue without a body
        // is kept.
        issue.body = plainText(object.value(QStringLiteral("body")).toString(), true);
        issue.url = plainText(object.value(QStringLiteral("url")).toString(), false);
        const QJsonValue labels = object.value(QStringLiteral("labels"));
        if (labels.isArray()) {
            for (const QJsonValue &label : labels.toArray()) {
                const QJsonValue name = label.toObject().value(QStringLiteral("name"));
                // A malformed label is passed over on its own; the issue and its other labels
                // stay.
                if (label.isObject() && name.isString())
                    issue.labels.append(plainText(name.toString(), false));
            }
        }
        result.append(issue);
    }
    return result;
}

QString prompt(const Issue &issue)
{
    // Cleaned again here: an issue may also come from elsewhere than parse().
    QString text = QStringLiteral("Resolva a issue #") + QString::number(issue.number)
        + QStringLiteral(" do GitHub: ") + plainText(issue.title, false);
    // Trimming comes before the cut, so blank lines at the start do not use up part of the 4000
    // characters.
    const QString body = TextRules::trimmed(plainText(issue.body, true));
    if (!body.isEmpty())
        text += QStringLiteral("\n\n") + TextRules::firstCharacters(body, 4000);
    return text;
}

void setGhFolders(const std::optional<QStringList> &folders)
{
    QMutexLocker locker(&folderLock);
    folderOverride = folders;
}

std::optional<QString> findGh()
{
    QStringList folders;
    {
        // The lock covers only the copy and is released before the search begins. An override
        // holding an empty list still counts as set, so the usual folders are then not used.
        QMutexLocker locker(&folderLock);
        folders = folderOverride.value_or(Delivery::toolFolders());
    }
    const QString path = qEnvironmentVariable("PATH");
    // Two separate searches fix the order: first the search path with no extra folders, then the
    // folders with an empty search path.
    if (const std::optional<QString> onPath = Delivery::findTool(QStringLiteral("gh"), {}, path))
        return onPath;
    return Delivery::findTool(QStringLiteral("gh"), folders, QString());
}

QList<Issue> issues(const QString &repo)
{
    const std::optional<QString> gh = findGh();
    if (!gh)
        throw GitError(missingGhMessage());

    // gh and the git it may run fail rather than wait for an answer, and
    // that git gets the app's safe settings (through the environment).
    const ProcessRunner::Environment env = Git::prepare({}, repo,
                                                        {{QStringLiteral("GH_PROMPT_DISABLED"), QStringLiteral("1")},
                                                         {QStringLiteral("GH_NO_UPDATE_NOTIFIER"), QStringLiteral("1")},
                                                         {QStringLiteral("NO_COLOR"), QStringLiteral("1")}})
                                               .environment;

    const ProcessRunner::Output out = ProcessRunner::run(
        *gh,
        {QStringLiteral("issue"), QStringLiteral("list"), QStringLiteral("--state"), QStringLiteral("open"),
         QStringLiteral("--limit"), QString::number(issueLimit), QStringLiteral("--json"),
         QStringLiteral("number,title,body,url,labels")},
        repo, env, listTimeoutSeconds);
    // A run that was timed out is a failure whatever its status, because its output may be cut off
    // in the middle.
    if (out.status == 0 && !out.timedOut) {
        QList<Issue> found = parse(out.out);
        // The limit was already passed to gh; this keeps the promised maximum even if more entries
        // come back.
        if (found.size() > issueLimit)
            found.resize(issueLimit);
        return found;
    }
    // gh's own error text is shown when there is any, cleaned like issue text because it may hold
    // terminal escapes.
    const QString said = TextRules::trimmed(plainText(QString::fromUtf8(out.err), true));
    throw GitError(said.isEmpty() ? listFailedMessage() : said);
}

QCoro::Task<Listing> listIssues(QString repo)
{
    Listing listing;
    // repo is a coroutine parameter taken by value, so it lives in the coroutine's frame and this
    // reference stays valid while the worker runs.
    const QString &folder = repo;
    auto work = [&folder] { return issues(folder); };
    // An exception thrown on the worker surfaces at co_await. The first two kinds bring their own
    // message; any other gets the general sentence.
    try {
        listing.issues = co_await runInPool(ProcessRunner::pool(), work);
    } catch (const GitError &e) {
        listing.error = e.message();
    } catch (const ProcessLaunchError &e) {
        listing.error = e.message();
    } catch (const std::exception &) {
        listing.error = listFailedMessage();
    }
    co_return listing;
}

} // namespace GitHub
