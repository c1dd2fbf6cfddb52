#pragma once

// What happened in the tasks while the user looked elsewhere: the 100
// newest events with their read marks, and when the inbox was last opened,
// kept in inbox.json in the data folder.
//
// The file keeps the format other readers know: compact JSON with sorted
// keys, dates as seconds since 2001-01-01 00:00:00 UTC. Each event is read
// strictly, but a damaged event costs only itself, and a file that cannot be
// read at all is kept aside as inbox.json.damaged. Writes are atomic, and
// made on a thread of the inbox's own: a change hands the events over and
// returns, and changes made while a write runs go to disk as one.

#include "Foundation/IdText.h"
#include "Store/LiveRecords.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QUuid>
#include <QVariant>

#include <memory>
#include <optional>

class QThreadPool;

struct InboxEvent
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(QString kind READ kindName)
    Q_PROPERTY(QVariant taskID READ taskIDValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString agent MEMBER agent)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool seen MEMBER seen)

public:
    enum class Kind { finished, needsYou, budget, ciFailed, merged, pr, comment, problem, info };

    QUuid id = QUuid::createUuid();
    QDateTime date;
    Kind kind = Kind::info;
    std::optional<QUuid> taskID;
    QString title;
    QString agent;
    QString text;
    bool seen = false;

    static QString kindName(Kind kind);
    static std::optional<Kind> kindFromName(const QString &name);
    QString kindName() const { return kindName(kind); }
    QString idText() const { return IdText::of(id); }
    QVariant taskIDValue() const
    {
        return taskID ? QVariant(IdText::of(*taskID)) : QVariant();
    }

    QJsonObject toJson() const;
    // Strict: every key but "taskID" present with its type, a known kind.
    static std::optional<InboxEvent> fromJson(const QJsonObject &object);

    // The inbox kind and text of an island flash.
    static Kind flashKind(IslandFlash::Kind flash, const QString &text);
    static QString flashText(const QString &flashText, Kind kind);

    // The row's time: "agora", "há 5 min", "há 2 h", "14:05", "ontem 14:05",
    // "03/12 14:05".
    static QString when(const QDateTime &date, const QDateTime &now,
                        const QTimeZone &zone = QTimeZone::systemTimeZone());

    friend bool operator==(const InboxEvent &, const InboxEvent &) = default;
};

Q_DECLARE_METATYPE(InboxEvent)

class Inbox : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList events READ eventsValue NOTIFY eventsChanged)
    Q_PROPERTY(QDateTime lastOpened READ lastOpened NOTIFY lastOpenedChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadChanged)

public:
    static constexpr int capacity = 100;

    // `writer` runs the file's writes (a pool of the inbox's own when none
    // is given); it must outlive the inbox.
    explicit Inbox(QString file, QObject *parent = nullptr, QThreadPool *writer = nullptr);
    // Waits for the writes asked for so far.
    ~Inbox() override;

    // The inbox of the data folder, loaded on first use.
    static Inbox &shared();

    // Seconds since 2001-01-01 00:00:00 UTC, the file's date form.
    static double toFileDate(const QDateTime &date);
    static QDateTime fromFileDate(double seconds);
    // The distant past the inbox starts from.
    static QDateTime distantPast();

    QString file() const { return m_file; }
    const QList<InboxEvent> &events() const { return m_events; }
    QVariantList eventsValue() const;
    QDateTime lastOpened() const { return m_lastOpened; }
    bool isUnread(const InboxEvent &event) const;
    int unreadCount() const;

    void add(InboxEvent event, std::optional<QUuid> viewing);
    void markSeen(const QUuid &taskID);
    Q_INVOKABLE void markSeen(const QString &taskID) { markSeen(QUuid::fromString(taskID)); }
    void markAllRead(const QDateTime &now);
    Q_INVOKABLE void markAllRead() { markAllRead(QDateTime::currentDateTimeUtc()); }

    // The file's bytes for these values (exposed for the format's tests).
    static QByteArray encode(const QList<InboxEvent> &events, const QDateTime &lastOpened);

    // Returns once every change made so far is in the file.
    void flush();

Q_SIGNALS:
    void eventsChanged();
    void lastOpenedChanged();
    void unreadChanged();

private:
    void load();
    void save();

    struct Writes;

    QString m_file;
    QList<InboxEvent> m_events;
    QDateTime m_lastOpened;
    std::unique_ptr<QThreadPool> m_ownPool;
    QThreadPool *m_pool = nullptr;
    std::shared_ptr<Writes> m_writes;
};
