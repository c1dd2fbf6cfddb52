/*
 * Turns the agents' session logs into searchable documents, reading the tail of each log and
 * keeping the parsed text in a cache. transcriptSources() picks a log for each task, and
 * transcriptDocs() reads the most recently active ones in parallel through TranscriptText::body().
 * There a file's size, time, device and inode decide whether the cached body still holds;
 * otherwise the bytes go through extract(), which keeps what the person and the agent said, and
 * are folded for the search. SessionFolders::holds() refuses a log outside the agent's own folders
 * when the source has no opener. The cache is guarded by one lock, which is not held while a file
 * is read or parsed.
 */
#include "ContentSearch/TranscriptText.h"

#include "Chat/CodexSessions.h"
#include "Foundation/ConfinedFolder.h"
#include "Foundation/LogFile.h"
#include "Usage/CodexHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>
#include <sys/stat.h>

namespace SessionFolders {

// An agent without a case here gets no folders, and holds() then refuses every path for it.
QStringList of(AgentKind kind, const QString &profileConfigDir)
{
    switch (kind) {
    case AgentKind::claude:
        return {ClaudeHome::projects(ClaudeHome::of(profileConfigDir))};
    case AgentKind::codex:
        return {CodexHome::sessions(CodexHome::of(profileConfigDir))};
    default: return {};
    }
}

// Whether the path lies under one of the roots and the folder containing it can be opened from
// that root. The file itself is not looked at; body() does that.
bool holds(const QStringList &roots, const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    // Resolves ".." in the text first: "/r/s/../x" becomes "/r/x" and fails the prefix test for
    // "/r/s".
    const QString clean = QDir::cleanPath(path);
    for (const QString &root : roots) {
        if (root.isEmpty() || !QDir::isAbsolutePath(root))
            continue;
        // The log names the folder as the agent sees it: the root as
        // configured, or with its own links resolved.
        for (const QString &form : {QDir::cleanPath(root), QFileInfo(root).canonicalFilePath()}) {
            // The slash belongs to the test: without it "/r/sessions-old/a" would count as inside
            // "/r/sessions". The canonical form is empty when the root does not exist.
            if (form.isEmpty() || !clean.startsWith(form + QLatin1Char('/')))
                continue;
            const QString relative = clean.mid(form.size() + 1);
            // For "p/q/a.jsonl" the folder "p/q" is opened below the root; a file directly in the
            // root has no slash and needs only the root itself.
            const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
            const std::optional<ConfinedFolder> top = ConfinedFolder::open(form);
            if (!top)
                continue;
            if (slash < 0)
                return true;
            if (top->sub(relative.left(slash)))
                return true;
        }
    }
    return false;
}

} // namespace SessionFolders

namespace {

// Trims each part and drops the blank ones, so no empty line stands between two messages.
QString joined(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            kept.append(t);
    }
    return kept.join(QLatin1Char('\n'));
}

// A message's content is either one plain string or a list of items; of a list, only the items of
// type "text" are taken.
void claudeParts(const QJsonObject &entry, QStringList &parts)
{
    const QJsonValue message = entry.value(QStringLiteral("message"));
    if (!message.isObject())
        return;
    const QJsonValue content = message.toObject().value(QStringLiteral("content"));
    if (content.isString()) {
        parts.append(content.toString());
        return;
    }
    if (!content.isArray())
        return;
    for (const QJsonValue &item : content.toArray()) {
        const QJsonObject o = item.toObject();
        if (o.value(QStringLiteral("type")).toString() == QStringLiteral("text") && o.value(QStringLiteral("text")).isString())
            parts.append(o.value(QStringLiteral("text")).toString());
    }
}

// A missing payload reads as an empty object and fails the type test, so response items that are
// not messages add nothing.
void codexParts(const QJsonObject &entry, QStringList &parts)
{
    const QJsonObject payload = entry.value(QStringLiteral("payload")).toObject();
    if (payload.value(QStringLiteral("type")).toString() != QStringLiteral("message"))
        return;
    const QString role = payload.value(QStringLiteral("role")).toString();
    if (role != QStringLiteral("user") && role != QStringLiteral("assistant"))
        return;
    for (const QJsonValue &item : payload.value(QStringLiteral("content")).toArray()) {
        const QJsonObject o = item.toObject();
        const QString type = o.value(QStringLiteral("type")).toString();
        const QJsonValue text = o.value(QStringLiteral("text"));
        if ((type != QStringLiteral("input_text") && type != QStringLiteral("output_text")) || !text.isString())
            continue;
        // Codex sends its own context (the environment, the folder's
        // AGENTS.md) in the person's role: not something anyone said.
        if (role == QStringLiteral("user") && CodexSessions::isContextText(text.toString().trimmed()))
            continue;
        parts.append(text.toString());
    }
}

// Whole nanoseconds, so two writes within the same second can still be told apart: 2 s and 5 ns
// give 2000000005.
qint64 modifiedNs(const struct stat &info)
{
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace

TranscriptText &TranscriptText::shared()
{
    static TranscriptText instance;
    return instance;
}

QString TranscriptText::extract(const QString &raw)
{
    return extract(raw.toUtf8());
}

QString TranscriptText::extract(const QByteArray &raw)
{
    // Line by line on the bytes: a line of valid UTF-8 is parsed as it is;
    // one with invalid bytes is parsed with them replaced, as the text they
    // decode to.
    QStringList parts;
    // Splitting on the newline byte cannot cut a JSON string, in which a newline is written as an
    // escape, nor a UTF-8 character, whose further bytes are all above 0x7F.
    qsizetype at = 0;
    while (at < raw.size()) {
        qsizetype end = raw.indexOf('\n', at);
        if (end < 0)
            end = raw.size();
        const QByteArrayView line(raw.constData() + at, end - at);
        at = end + 1;
        if (line.isEmpty())
            continue;
        // These byte searches spare most of the parsing. They only rule lines out: one that merely
        // quotes such a word passes here and is dropped by the type test below.
        if (!line.contains(QByteArrayView("\"text\"")) && !line.contains(QByteArrayView("\"content\":\"")))
            continue;
        // Only a line that names one of the roles read can give text.
        if (!line.contains(QByteArrayView("\"user\"")) && !line.contains(QByteArrayView("\"assistant\""))
            && !line.contains(QByteArrayView("\"response_item\"")))
            continue;
        // fromRawData() does not copy: the bytes still belong to `raw`, which outlives the parsing
        // of the line.
        const QByteArray bytes = line.isValidUtf8()
            ? QByteArray::fromRawData(line.data(), line.size())
            : QString::fromUtf8(line).toUtf8();
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        // This also drops a first line cut in two when body() starts reading in the middle of a
        // file.
        if (!doc.isObject())
            continue;
        const QJsonObject entry = doc.object();
        const QJsonValue type = entry.value(QStringLiteral("type"));
        if (!type.isString())
            continue;
        const QString t = type.toString();
        if (t == QStringLiteral("user") || t == QStringLiteral("assistant"))
            claudeParts(entry, parts);
        else if (t == QStringLiteral("response_item"))
            codexParts(entry, parts);
    }
    return joined(parts);
}

// Gives the parsed text of a log, from the cache when the file looks unchanged, or null when it
// cannot be read or is empty. The body is shared: a caller may go on using it after the cache has
// dropped it.
std::shared_ptr<const TranscriptText::Body> TranscriptText::body(const QString &path, std::uint64_t maxBytes,
                                                                const Opener &open)
{
    LogFile file;
    std::uint64_t seenSize = 0;
    qint64 seenModified = 0;
    std::uint64_t seenDevice = 0;
    std::uint64_t seenInode = 0;
    // With an opener the file is opened even for a cache hit, because its identity is taken from
    // the open file.
    if (open) {
        // Looked at through the file the opener gave, never the name.
        if (path.isEmpty() || !open(file))
            return nullptr;
        seenSize = file.size();
        seenModified = file.modifiedNs();
        seenDevice = file.device();
        seenInode = file.inode();
    } else {
        struct stat info;
        const QByteArray name = QFile::encodeName(path);
        // lstat() does not follow a link in the last part of the path, so a symbolic link fails
        // the regular-file test, as a folder does.
        if (path.isEmpty() || ::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            return nullptr;
        seenSize = std::uint64_t(info.st_size);
        seenModified = modifiedNs(info);
        seenDevice = std::uint64_t(info.st_dev);
        seenInode = std::uint64_t(info.st_ino);
    }
    {
        // Held for the lookup only, so that several logs can be read and parsed at once. Two
        // threads that miss on the same path both read it, and the later insert replaces the
        // earlier entry.
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_entries.find(path);
        if (it != m_entries.end() && it->size == seenSize && it->modifiedNs == seenModified && it->device == seenDevice
            && it->inode == seenInode) {
            // The clock is a counter that rises with each use; trim() drops the entry with the
            // lowest value.
            it->used = ++m_clock;
            return it->body;
        }
    }

    if (!open && !file.open(path))
        return nullptr;
    const std::uint64_t size = file.size();
    // Only the last maxBytes are read, where the newest messages are: with a size of 10 and a
    // limit of 4 the read starts at 6.
    const std::uint64_t start = size >= maxBytes ? size - maxBytes : 0;
    const std::optional<QByteArray> bytes = file.read(start, size - start);
    const std::uint64_t device = file.device();
    const std::uint64_t inode = file.inode();
    file.close();
    if (!bytes || bytes->isEmpty())
        return nullptr;
    auto body = std::make_shared<Body>();
    body->text = extract(*bytes);
    body->folded = FoldedText(body->text);

    std::lock_guard<std::mutex> hold(m_lock);
    // Counts only the reads that gave a body; cache hits, failures and empty files leave it as it
    // is.
    ++m_fileReads;
    // Kept under the identity and time read before the file was opened: a
    // file that grew meanwhile is simply read again next time.
    m_entries.insert(path, Entry{seenSize, seenModified, device, inode, body, ++m_clock});
    trim();
    return body;
}

// None means that the file could not be read or is empty; an empty string means that it was read
// but holds no conversation text.
std::optional<QString> TranscriptText::text(const QString &path, std::uint64_t maxBytes)
{
    const std::shared_ptr<const Body> b = body(path, maxBytes);
    if (!b)
        return std::nullopt;
    return b->text;
}

qsizetype TranscriptText::size() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_entries.size();
}

void TranscriptText::setLimit(qsizetype limit)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // At least one entry stays allowed, so that the trim() in body() never drops the entry just
    // inserted, which has the highest clock value.
    m_limit = std::max<qsizetype>(1, limit);
    trim();
}

// Bodies already handed out live on with their holders, and the count of file reads is kept.
void TranscriptText::clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_entries.clear();
}

// The caller must hold m_lock. Each removal scans all entries for the least recently used one.
void TranscriptText::trim()
{
    while (m_entries.size() > m_limit) {
        auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                       [](const Entry &a, const Entry &b) { return a.used < b.used; });
        m_entries.erase(oldest);
    }
}

quint64 TranscriptText::fileReads() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_fileReads;
}

namespace ContentSearch {

namespace {

// Apart from the content search's own pool, whose worker waits in transcriptDocs() until these
// readers are done.
QThreadPool &readers()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setObjectName(QStringLiteral("varnel.transcripts"));
        p->setMaxThreadCount(4);
        return p;
    }();
    return *pool;
}

} // namespace

QList<TranscriptSource> transcriptSources(const QList<TaskItem> &tasks,
                                          const std::function<QString(const TaskItem &)> &profileConfigDir,
                                          const QHash<QUuid, QString> &codexLogs)
{
    QList<TranscriptSource> out;
    for (const TaskItem &task : tasks) {
        // The path stored in the task comes first; codexLogs only fills in for a Codex task
        // without one, and a task with neither gives no source.
        QString path = task.transcriptPath.value_or(QString());
        if (path.isEmpty() && task.agent == AgentKind::codex)
            path = codexLogs.value(task.id);
        if (path.isEmpty())
            continue;
        const QString configDir = profileConfigDir ? profileConfigDir(task) : QString();
        TranscriptSource source{task.id, task.lastActivity(), path, SessionFolders::of(task.agent, configDir), {}};
        // A path from codexLogs leaves source.claude unset and is checked against the roots in
        // transcriptDocs() instead.
        if (task.transcriptPath && !task.transcriptPath->isEmpty()) {
            // Named by the task's hook events: only the copy's own transcript.
            source.claude = ClaudeTranscript::ofTask(task, configDir);
            if (!source.claude)
                continue;
        }
        out.append(std::move(source));
    }
    return out;
}

QList<Doc> transcriptDocs(const QList<TranscriptSource> &sources, int limit, Cancel cancel, TranscriptText &reader)
{
    QList<TranscriptSource> ordered = sources;
    // Most recent activity first, with equal times in task order, so the cut below leaves out the
    // longest idle tasks before any file is opened. A negative limit means no cut.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TranscriptSource &a, const TranscriptSource &b) { return a.lastActivity > b.lastActivity; });
    if (limit >= 0 && ordered.size() > limit)
        ordered.resize(limit);
    // A few logs read at once: most of the time goes to parsing them.
    QList<std::shared_ptr<const TranscriptText::Body>> bodies(ordered.size());
    QList<qsizetype> indices(ordered.size());
    std::iota(indices.begin(), indices.end(), 0);
    QtConcurrent::blockingMap(&readers(), indices, [&](qsizetype i) {
        // Once cancelled, the remaining indices return at once and their slots stay null; a log
        // already being read is finished.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return;
        const TranscriptSource &source = ordered.at(i);
        if (source.claude)
            bodies[i] = reader.body(source.path, TranscriptText::tailBytes,
                                    [&source](LogFile &file) { return source.claude->open(file); });
        else if (SessionFolders::holds(source.roots, source.path))
            bodies[i] = reader.body(source.path, TranscriptText::tailBytes);
    });
    QList<Doc> out;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        const std::shared_ptr<const TranscriptText::Body> &body = bodies.at(i);
        // A log that was refused or unreadable is left out without stopping the others. After a
        // cancellation the list may be incomplete, so the caller has to check the flag itself.
        if (!body || (cancel && cancel->load(std::memory_order_relaxed)))
            continue;
        // turnIndex stays unset: a conversation belongs to the whole task, not to one step.
        Doc d;
        d.taskID = ordered.at(i).taskID;
        d.date = ordered.at(i).lastActivity;
        d.field = Field::transcript;
        d.text = body->text;
        // The folded text lives as long as the document, even when the
        // cache drops the log meanwhile.
        d.folded = std::shared_ptr<const FoldedText>(body, &body->folded);
        out.append(std::move(d));
    }
    return out;
}

} // namespace ContentSearch
