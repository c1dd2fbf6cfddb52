#pragma once

// One agent the user can put to work: which program, how it starts, which
// account and plan, how many tasks at once and how freely it edits files.

#include "Model/AgentKind.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

struct AgentProfile
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString kind READ kindText)
    Q_PROPERTY(QString kindLabel READ kindLabel)
    Q_PROPERTY(QString command MEMBER command)
    Q_PROPERTY(QString account MEMBER account)
    Q_PROPERTY(QString plan MEMBER plan)
    Q_PROPERTY(QString strengths MEMBER strengths)
    Q_PROPERTY(QString configDir MEMBER configDir)
    Q_PROPERTY(QString extraEnv MEMBER extraEnv)
    Q_PROPERTY(qint64 maxParallel MEMBER maxParallel)
    Q_PROPERTY(QString autonomy READ autonomyText)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(QString version MEMBER version)
    Q_PROPERTY(QString briefSummary READ briefSummary)
public:
    QUuid id = QUuid::createUuid();
    QString name = label(AgentKind::custom);
    AgentKind kind = AgentKind::custom;
    QString command = defaultProgram(AgentKind::custom);
    QString account;
    QString plan;
    QString strengths;
    QString configDir;
    QString extraEnv;
    qint64 maxParallel = 2;
    Autonomy autonomy = Autonomy::ask;
    bool enabled = true;
    QString version;

    // A new profile of the given kind: its label as name, its default program.
    static AgentProfile ofKind(AgentKind kind);

    // "Claude Code · plano Max", or the kind's label alone without a plan.
    QString briefSummary() const;

    QString idText() const;
    QString kindText() const { return rawText(kind); }
    QString kindLabel() const { return label(kind); }
    QString autonomyText() const { return rawText(autonomy); }

    QJsonObject toJson() const;
    // Forgives every field; fails only when the value is not an object.
    static std::optional<AgentProfile> fromJson(const QJsonValue &value);
    bool operator==(const AgentProfile &) const = default;
};

Q_DECLARE_METATYPE(AgentProfile)
