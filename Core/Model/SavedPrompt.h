#pragma once

// A named request text, called up in the composer by typing "/" and its name.

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

struct SavedPrompt
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString preview READ preview)
public:
    QUuid id = QUuid::createUuid();
    QString name;
    QString text;

    // The first non-empty line of the text, shortened to 90 characters.
    QString preview() const;
    QString idText() const;

    QJsonObject toJson() const;
    // All three keys are required.
    static std::optional<SavedPrompt> fromJson(const QJsonValue &value);
    bool operator==(const SavedPrompt &) const = default;
};

Q_DECLARE_METATYPE(SavedPrompt)
