/*
 * Keeps a list of events, newest addition first, and mirrors it to a JSON file. The constructor
 * loads the file; later add, markSeen and markAllRead change the list in memory, emit signals and
 * call save. That leaves a snapshot in the shared Writes slot and starts a writer loop on the pool
 * only when none is running; flush waits for the loop to end. An event counts as read through its
 * own seen flag or through a date no later than m_lastOpened. Only Writes is locked, so the list
 * itself belongs to the inbox's thread.
 */
#include "Attention/Inbox.h"

#include "Foundation/IdText.h"
#include "Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QCoreApplication>
#include <QMutex>
#include <QSaveFile>
#include <QThreadPool>
#include <QWaitCondition>

#include <cmath>

namespace {

const QDateTime &referenceDate()
{
    // Fixed in UTC, so the machine's time zone never shifts the dates in the file.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

QString upperText(const QUuid &id)
{
    return IdText::of(id);
}

std::optional<QUuid> uuidFrom(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QUuid id = QUuid::fromString(value.toString());
    // fromString answers a null id for malformed text, so this one check refuses both bad text and
    // a written all-zero id.
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace

// ---- InboxEvent ----

QString InboxEvent::kindName(Kind kind)
{
    switch (kind) {
    case Kind::finished: return QStringLiteral("finished");
    case Kind::needsYou: return QStringLiteral("needsYou");
    case Kind::budget: return QStringLiteral("budget");
    case Kind::ciFailed: return QStringLiteral("ciFailed");
    case Kind::merged: return QStringLiteral("merged");
    case Kind::pr: return QStringLiteral("pr");
    case Kind::comment: return QStringLiteral("comment");
    case Kind::problem: return QStringLiteral("problem");
    case Kind::info: return QStringLiteral("info");
    }
    return {};
}

std::optional<InboxEvent::Kind> InboxEvent::kindFromName(const QString &name)
{
    // A new kind must join this list as well as kindName: a name not found here makes fromJson
    // refuse the event, which load then drops.
    for (Kind k : {Kind::finished, Kind::needsYou, Kind::budget, Kind::ciFailed, Kind::merged,
                   Kind::pr, Kind::comment, Kind::problem, Kind::info}) {
        if (kindName(k) == name)
            return k;
    }
    return std::nullopt;
}

QJsonObject InboxEvent::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("agent"), agent);
    o.insert(QStringLiteral("date"), Inbox::toFileDate(date));
    o.insert(QStringLiteral("id"), upperText(id));
    o.insert(QStringLiteral("kind"), kindName(kind));
    o.insert(QStringLiteral("seen"), seen);
    // An event without a task has no "taskID" key at all; fromJson reads that absence back as no
    // task.
    if (taskID)
        o.insert(QStringLiteral("taskID"), upperText(*taskID));
    o.insert(QStringLiteral("text"), text);
    o.insert(QStringLiteral("title"), title);
    return o;
}

std::optional<InboxEvent> InboxEvent::fromJson(const QJsonObject &o)
{
    const QJsonValue agent = o.value(QStringLiteral("agent"));
    const QJsonValue date = o.value(QStringLiteral("date"));
    const QJsonValue kind = o.value(QStringLiteral("kind"));
    const QJsonValue seen = o.value(QStringLiteral("seen"));
    const QJsonValue text = o.value(QStringLiteral("text"));
    const QJsonValue title = o.value(QStringLiteral("title"));
    if (!agent.isString() || !date.isDouble() || !kind.isString() || !seen.isBool()
        || !text.isString() || !title.isString())
        return std::nullopt;
    const std::optional<QUuid> id = uuidFrom(o.value(QStringLiteral("id")));
    const std::optional<Kind> k = kindFromName(kind.toString());
    if (!id || !k)
        return std::nullopt;
    InboxEvent e;
    if (o.contains(QStringLiteral("taskID"))) {
        const QJsonValue tv = o.value(QStringLiteral("taskID"));
        // An explicit null is an absent task; anything else must be an id.
        if (!tv.isNull()) {
            e.taskID = uuidFrom(tv);
            if (!e.taskID)
                return std::nullopt;
        }
    }
    e.id = *id;
    e.date = Inbox::fromFileDate(date.toDouble());
    e.kind = *k;
    e.title = title.toString();
    e.agent = agent.toString();
    e.text = text.toString();
    e.seen = seen.toBool();
    return e;
}

// The flash's kind alone is too coarse, so the opening words of its text decide between finished
// and info, and among a failed CI, a comment and a problem. The match is case-sensitive, so
// rewording those flashes changes the kind stored here.
InboxEvent::Kind InboxEvent::flashKind(IslandFlash::Kind flash, const QString &text)
{
    switch (flash) {
    case IslandFlash::Kind::done:
        return text.startsWith(QStringLiteral("Pronto")) ? Kind::finished : Kind::info;
    case IslandFlash::Kind::merged: return Kind::merged;
    case IslandFlash::Kind::pr: return Kind::pr;
    case IslandFlash::Kind::blocked:
        if (text.startsWith(QStringLiteral("CI falhou")))
            return Kind::ciFailed;
        if (text.startsWith(QStringLiteral("Comentário")))
            return Kind::comment;
        return Kind::problem;
    }
    return Kind::info;
}

QString InboxEvent::flashText(const QString &flashText, Kind kind)
{
    // 6 is the length of "Pronto": "Pronto: testes" becomes "Terminou: testes".
    if (kind == Kind::finished && flashText.startsWith(QStringLiteral("Pronto")))
        return QStringLiteral("Terminou") + flashText.mid(6);
    if (flashText == QStringLiteral("PR juntado"))
        return QStringLiteral("PR mergeado");
    return flashText;
}

QString InboxEvent::when(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    const double elapsed = date.msecsTo(now) / 1000.0;
    // A date ahead of now gives a negative elapsed time and also reads "agora".
    if (elapsed < 60)
        return QStringLiteral("agora");
    if (elapsed < 3600)
        return QStringLiteral("há %1 min").arg(qint64(elapsed / 60));
    const QDateTime local = date.toTimeZone(zone);
    const QDate today = now.toTimeZone(zone).date();
    const QString time = QLocale(QStringLiteral("pt_BR")).toString(local.time(), QStringLiteral("HH:mm"));
    // The minutes above win over the calendar, the calendar over the hours. At 00:30, an event
    // from 23:50 reads "há 40 min", but one from 22:30 reads "ontem 22:30", not "há 2 h".
    if (local.date() != today) {
        if (local.date() == today.addDays(-1))
            return QStringLiteral("ontem ") + time;
        return QString::asprintf("%02d/%02d ", local.date().day(), local.date().month()) + time;
    }
    // Under six hours on the same day counts whole hours, rounded down: 7,500 seconds give "há 2
    // h". Older events of today show the clock time.
    if (elapsed < 21600)
        return QStringLiteral("há %1 h").arg(qint64(elapsed / 3600));
    return time;
}

// ---- Inbox ----

// What waits to be written, handed from the inbox's thread to its writer.
// Only the newest values matter: a change made while a write runs replaces
// the values not yet written, and the writer writes once more.
struct Inbox::Writes
{
    QMutex mutex;
    QWaitCondition idle;
    // The newest snapshot not yet taken by the writer; empty when there is nothing to write.
    std::optional<std::pair<QList<InboxEvent>, QDateTime>> next;
    // True from the moment save starts a loop until that loop finds next empty. Read and changed
    // only under mutex.
    bool writing = false;
};

Inbox::Inbox(QString file, QObject *parent, QThreadPool *writer)
    : QObject(parent)
    , m_file(std::move(file))
    , m_lastOpened(distantPast())
    , m_pool(writer)
    , m_writes(std::make_shared<Writes>())
{
    if (!m_pool) {
        m_ownPool = std::make_unique<QThreadPool>();
        // A single thread is enough, since save never has two loops running at once.
        m_ownPool->setMaxThreadCount(1);
        m_pool = m_ownPool.get();
    }
    load();
}

Inbox::~Inbox()
{
    flush();
}

Inbox &Inbox::shared()
{
    // Made on the first call and never deleted here, so the destructor's flush does not run for
    // it; the connection to aboutToQuit does that work. It is made only if the application object
    // already exists at that first call.
    static Inbox *inbox = [] {
        auto *made = new Inbox(QDir(Paths::root()).filePath(QStringLiteral("inbox.json")));
        // The app's last changes reach the file before it ends.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, made, [made] { made->flush(); });
        return made;
    }();
    return *inbox;
}

double Inbox::toFileDate(const QDateTime &date)
{
    return referenceDate().msecsTo(date) / 1000.0;
}

QDateTime Inbox::fromFileDate(double seconds)
{
    if (!std::isfinite(seconds))
        return distantPast();
    // Rounding keeps the millisecond that binary fractions lose: 1.005 * 1000 comes out just under
    // 1005, and a plain cast would give 1004.
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QDateTime Inbox::distantPast()
{
    // The moment the file form writes as -63114076800.
    return referenceDate().addSecs(-63114076800LL);
}

QVariantList Inbox::eventsValue() const
{
    QVariantList out;
    out.reserve(m_events.size());
    for (const InboxEvent &e : m_events)
        out.append(QVariant::fromValue(e));
    return out;
}

bool Inbox::isUnread(const InboxEvent &event) const
{
    // The comparison is strict, so an event dated exactly at the last opening is read.
    return !event.seen && event.date > m_lastOpened;
}

int Inbox::unreadCount() const
{
    int n = 0;
    for (const InboxEvent &e : m_events)
        n += isUnread(e) ? 1 : 0;
    return n;
}

void Inbox::add(InboxEvent event, std::optional<QUuid> viewing)
{
    if (!m_events.isEmpty()) {
        const InboxEvent &newest = m_events.first();
        // A repeat of the first entry less than 10 seconds away, in either direction, is dropped
        // without signals or a save. Only that entry is compared, so the same text after a
        // different event is added again.
        if (newest.taskID == event.taskID && newest.kind == event.kind
            && newest.text == event.text && std::abs(newest.date.msecsTo(event.date)) < 10000)
            return;
    }
    // Both ids must be present: an event without a task is never marked seen here, even when no
    // task is being viewed.
    if (viewing && event.taskID && *viewing == *event.taskID)
        event.seen = true;
    m_events.prepend(std::move(event));
    while (m_events.size() > capacity)
        m_events.removeLast();
    Q_EMIT eventsChanged();
    Q_EMIT unreadChanged();
    save();
}

void Inbox::markSeen(const QUuid &taskID)
{
    bool changed = false;
    for (InboxEvent &e : m_events) {
        // An event without a task never matches, because an empty optional differs from every id.
        if (e.taskID == taskID && !e.seen) {
            e.seen = true;
            changed = true;
        }
    }
    if (!changed)
        return;
    Q_EMIT eventsChanged();
    Q_EMIT unreadChanged();
    save();
}

void Inbox::markAllRead(const QDateTime &now)
{
    QDateTime stamp = now;
    // The first entry may carry a date later than the caller's clock. With now at 10:00:00 and
    // that entry at 10:00:02, the stamp becomes 10:00:02; otherwise the entry would stay unread.
    if (!m_events.isEmpty() && m_events.first().date > stamp)
        stamp = m_events.first().date;
    // The stamp only moves forward, so an earlier clock cannot turn read events unread again.
    if (stamp <= m_lastOpened)
        return;
    m_lastOpened = stamp;
    Q_EMIT lastOpenedChanged();
    Q_EMIT unreadChanged();
    save();
}

// Static and free of members, because the writer thread calls it while the inbox's thread may be
// changing m_events.
QByteArray Inbox::encode(const QList<InboxEvent> &events, const QDateTime &lastOpened)
{
    QJsonArray list;
    for (const InboxEvent &e : events)
        list.append(e.toJson());
    QJsonObject top;
    top.insert(QStringLiteral("events"), list);
    top.insert(QStringLiteral("lastOpened"), toFileDate(lastOpened));
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

void Inbox::load()
{
    QFile f(m_file);
    // With no file to open, the list stays empty and m_lastOpened stays at the distant past.
    if (!f.open(QIODevice::ReadOnly))
        return;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    f.close();
    const QJsonObject top = doc.object();
    const QJsonValue events = top.value(QStringLiteral("events"));
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !events.isArray()) {
        // Nothing can be read: keep the damaged file beside the new one
        // rather than overwrite it at the next change.
        const QString aside = m_file + QStringLiteral(".damaged");
        // QFile::copy refuses to overwrite, so the earlier copy has to go first; only the latest
        // damaged file is kept.
        QFile::remove(aside);
        QFile::copy(m_file, aside);
        return;
    }
    // One damaged event costs only itself.
    QList<InboxEvent> read;
    for (const QJsonValue &v : events.toArray()) {
        // The file lists the newest additions first, so stopping here leaves out the oldest.
        // Refused entries don't count towards the limit.
        if (read.size() == capacity)
            break;
        if (!v.isObject())
            continue;
        if (const std::optional<InboxEvent> e = InboxEvent::fromJson(v.toObject()))
            read.append(*e);
    }
    m_events = read;
    const QJsonValue opened = top.value(QStringLiteral("lastOpened"));
    if (opened.isDouble())
        m_lastOpened = fromFileDate(opened.toDouble());
}

void Inbox::save()
{
    // The events are shared with the writer, not copied; encoding them and
    // the file's flush to disk happen there, so a burst of questions never
    // waits on the disk.
    const std::shared_ptr<Writes> writes = m_writes;
    QMutexLocker lock(&writes->mutex);
    writes->next.emplace(m_events, m_lastOpened);
    // A running loop takes next before it ends. It clears writing under this same mutex, so a
    // snapshot left here cannot be missed.
    if (writes->writing)
        return;
    writes->writing = true;
    lock.unlock();
    // Captures the shared state and a copy of the path, never the inbox itself.
    m_pool->start([writes, file = m_file] {
        for (;;) {
            QMutexLocker guard(&writes->mutex);
            if (!writes->next) {
                writes->writing = false;
                writes->idle.wakeAll();
                return;
            }
            // Taken out under the lock and written without it, so save can leave a newer snapshot
            // during the disk work.
            const auto [events, lastOpened] = std::move(*writes->next);
            writes->next.reset();
            guard.unlock();
            // QSaveFile does not create folders. It replaces the target only on commit, so a
            // failed write leaves the former file in place.
            QDir().mkpath(QFileInfo(file).absolutePath());
            QSaveFile out(file);
            if (out.open(QIODevice::WriteOnly)) {
                out.write(encode(events, lastOpened));
                out.commit();
            }
        }
    });
}

void Inbox::flush()
{
    QMutexLocker lock(&m_writes->mutex);
    // The loop rechecks the flag, as a wait may wake without cause. save sets writing before it
    // returns, so a change just made is waited for too.
    while (m_writes->writing)
        m_writes->idle.wait(&m_writes->mutex);
}
