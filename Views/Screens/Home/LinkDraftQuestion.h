#pragma once

// A request a link brought while the home composer held the person's own
// text. A link never overwrites what someone is writing: its request waits
// here, with the project and agent it chose, until the person says whether
// it replaces theirs ("Substituir") or not ("Manter o meu"). A newer link
// while the question is open takes the older one's place. The words of the
// question live here; the view only shows them. Main thread only.

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class LinkDraftQuestion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home composer's model.")

    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    // The link's request, cut short for the question (plain text).
    Q_PROPERTY(QString offered READ offered NOTIFY askingChanged)
    // Where the link's request would go ("No projeto X, com Y."); empty when
    // the link chose nothing.
    Q_PROPERTY(QString destination READ destination NOTIFY askingChanged)
    Q_PROPERTY(QString replaceText READ replaceText CONSTANT)
    Q_PROPERTY(QString keepText READ keepText CONSTANT)

public:
    // What a link left for the composer: the text and, when the link chose
    // them, the project and the agent (none for the project's Maestro).
    struct Draft
    {
        QString text;
        std::optional<QUuid> project;
        std::optional<QUuid> agent;
        // Names for the question; empty when the link chose nothing.
        QString projectName;
        QString agentName;
    };

    explicit LinkDraftQuestion(QObject *parent = nullptr);

    bool asking() const { return m_held.has_value(); }
    QString title() const;
    QString message() const;
    QString offered() const;
    QString destination() const;
    QString replaceText() const;
    QString keepText() const;

    // Holds the draft and asks (again, for a newer link).
    void hold(Draft draft);
    std::optional<Draft> held() const { return m_held; }

    // The person's answers; each closes the question. Replacing hands the
    // held draft to `replaced`.
    Q_INVOKABLE void replace();
    Q_INVOKABLE void keep();

Q_SIGNALS:
    void askingChanged();
    void replaced(const LinkDraftQuestion::Draft &draft);

private:
    std::optional<Draft> m_held;
};
