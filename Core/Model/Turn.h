#pragma once

// One saved step of a task: a git commit taken after an agent's reply, on
// the user's request, automatically, or when the task went back to an
// earlier step, with what was learned about it afterwards.

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

enum class TurnKind { agent, auto_, manual, restore };

QString rawText(TurnKind kind);
std::optional<TurnKind> turnKindFromRaw(const QString &raw);
const QList<TurnKind> &allTurnKinds();

inline size_t qHash(TurnKind kind, size_t seed = 0) noexcept
{
    return ::qHash(int(kind), seed);
}

// The test run made after a step.
struct TestResult
{
    Q_GADGET
    Q_PROPERTY(bool passed MEMBER passed)
    Q_PROPERTY(QString command MEMBER command)
    Q_PROPERTY(double seconds MEMBER seconds)
    Q_PROPERTY(QString tail MEMBER tail)
    Q_PROPERTY(QDateTime date MEMBER date)
public:
    bool passed = false;
    QString command;
    double seconds = 0;
    QString tail;
    QDateTime date = QDateTime::currentDateTimeUtc();

    QJsonObject toJson() const;
    static std::optional<TestResult> fromJson(const QJsonValue &value);
    bool operator==(const TestResult &) const = default;
};

// The second-opinion review of a step.
struct StepReview
{
    Q_GADGET
    Q_PROPERTY(QString reviewer MEMBER reviewer)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QDateTime date MEMBER date)
public:
    QString reviewer;
    QString text;
    QDateTime date = QDateTime::currentDateTimeUtc();

    QJsonObject toJson() const;
    static std::optional<StepReview> fromJson(const QJsonValue &value);
    bool operator==(const StepReview &) const = default;
};

// The result of one recorded browser flow run after a step.
struct FlowResult
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool passed MEMBER passed)
    Q_PROPERTY(QString message MEMBER message)
public:
    QString name;
    bool passed = false;
    QString message;

    QJsonObject toJson() const;
    static std::optional<FlowResult> fromJson(const QJsonValue &value);
    bool operator==(const FlowResult &) const = default;
};

struct Turn
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(qint64 index MEMBER index)
    Q_PROPERTY(QString commit MEMBER commit)
    Q_PROPERTY(QString parent MEMBER parent)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(QString kind READ kindText)
    Q_PROPERTY(qint64 added MEMBER added)
    Q_PROPERTY(qint64 deleted MEMBER deleted)
    Q_PROPERTY(qint64 files MEMBER files)
    Q_PROPERTY(QString title READ title)
public:
    QUuid id = QUuid::createUuid();
    qint64 index = 1;
    QString commit;
    QString parent;
    QDateTime date = QDateTime::currentDateTimeUtc();
    TurnKind kind = TurnKind::agent;
    std::optional<QString> prompt;
    std::optional<QString> summary;
    std::optional<qint64> restoredFrom;
    qint64 added = 0;
    qint64 deleted = 0;
    qint64 files = 0;
    std::optional<QString> aiTitle;
    std::optional<TestResult> tests;
    std::optional<StepReview> review;
    std::optional<QList<FlowResult>> flows;

    // The step's name wherever steps are shown by name.
    QString title() const;

    QString idText() const;
    QString kindText() const { return rawText(kind); }

    QJsonObject toJson() const;
    static std::optional<Turn> fromJson(const QJsonValue &value);
    bool operator==(const Turn &) const = default;
};

Q_DECLARE_METATYPE(Turn)
