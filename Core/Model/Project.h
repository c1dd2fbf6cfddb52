#pragma once

// A project folder (a git repository) the user added, with its settings.

#include "Model/SavedPrompt.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

struct Project
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(bool isClosed READ isClosed)
    Q_PROPERTY(bool isDemo READ isDemo)
public:
    QUuid id = QUuid::createUuid();
    QString name;
    QString path;
    std::optional<bool> demo;
    std::optional<bool> runTests;
    std::optional<QString> testCommand;
    std::optional<QString> previewCommand;
    std::optional<bool> shareDeps;
    std::optional<QStringList> denyRules;
    std::optional<QStringList> allowRules;
    std::optional<QUuid> autoReviewer;
    std::optional<QString> memory;
    std::optional<qint64> budgetMinutes;
    std::optional<qint64> budgetTokens;
    std::optional<QString> envLines;
    std::optional<QString> envFile;
    std::optional<QString> copyFiles;
    std::optional<bool> runFlows;
    std::optional<QList<SavedPrompt>> savedPrompts;
    std::optional<bool> closed;

    // What the optional settings mean when read: only true turns a flag on,
    // except shareDeps, which only false turns off.
    bool isDemo() const { return demo.value_or(false); }
    bool isClosed() const { return closed.value_or(false); }
    bool runsTests() const { return runTests.value_or(false); }
    bool runsFlows() const { return runFlows.value_or(false); }
    bool sharesDependencies() const { return shareDeps.value_or(true); }
    // The environment file's name inside a task copy (".env.local" when blank).
    QString environmentFileName() const;
    // The relative paths to copy into task copies: trimmed lines, without
    // blank lines and lines starting with "#".
    QStringList filesToCopy() const;

    QString idText() const;

    QJsonObject toJson() const;
    // Requires `id`, `name` and `path`; any other key may be missing or null,
    // but one present with the wrong form makes the project unreadable.
    static std::optional<Project> fromJson(const QJsonValue &value);
    bool operator==(const Project &) const = default;
};

Q_DECLARE_METATYPE(Project)
