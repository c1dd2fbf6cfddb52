#pragma once

// A recipe run: one request handed from stage to stage, each stage done by
// its own task. Every task of a run carries its own copy, differing only in
// `index` and `advanced`.

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

struct PipelineStage
{
    Q_GADGET
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QString instruction MEMBER instruction)
public:
    QUuid profileID;
    QString role;
    QString instruction;

    QJsonObject toJson() const;
    static std::optional<PipelineStage> fromJson(const QJsonValue &value);
    bool operator==(const PipelineStage &) const = default;
};

struct Pipeline
{
    Q_GADGET
    Q_PROPERTY(qint64 index MEMBER index)
    Q_PROPERTY(QString request MEMBER request)
public:
    QUuid id = QUuid::createUuid();
    QList<PipelineStage> stages;
    qint64 index = 0;
    QString request;
    std::optional<bool> advanced;

    // The stage this task runs, or none when `index` lies outside `stages`.
    std::optional<PipelineStage> currentStage() const;
    // The stage after this task's, or none when there is no such stage.
    std::optional<PipelineStage> nextStage() const;

    QJsonObject toJson() const;
    static std::optional<Pipeline> fromJson(const QJsonValue &value);
    bool operator==(const Pipeline &) const = default;
};

Q_DECLARE_METATYPE(PipelineStage)
Q_DECLARE_METATYPE(Pipeline)
