#pragma once

// At-sign mentions of agents in a request ("@claude", "@ana"): the handles
// of the enabled agent profiles, the handle being typed, the matches to
// offer, completion, and what a text's mentions name (one agent, or a race
// of two or three). Pure functions over a text and the profiles; nothing is
// cached. Texts are walked by whole characters (a letter with its accents,
// an emoji), and handles are compared in a form that ignores case and
// accents.

#include "Model/AgentProfile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace Mentions {

// One profile that can be mentioned, and the handle that names it.
struct Candidate
{
    AgentProfile profile;
    QString handle;

    bool operator==(const Candidate &) const = default;
};

// What a text's mentions name.
struct Resolution
{
    QList<AgentProfile> profiles; // in order of first mention, each once
    QStringList ambiguous;        // kind names shared by two or more callable profiles
    QStringList matched;          // the tokens that named a profile, in text order

    bool operator==(const Resolution &) const = default;
};

// The handle form of a text: the saved-prompt shortcut form, lower-cased
// ("José da Silva" -> "jose-da-silva").
QString handleForm(const QString &text);

// The enabled profiles that are not plain terminals, in their order.
QList<AgentProfile> callable(const QList<AgentProfile> &profiles);

// One candidate per callable profile; a handle taken by an earlier one gets
// "-2", "-3", ... ("claude", "claude-2").
QList<Candidate> candidates(const QList<AgentProfile> &profiles);

// The handle being typed at the end of the text (possibly empty right after
// the at-sign), or none.
std::optional<QString> activeQuery(const QString &text);

// The candidates to offer for a query, best first, at most `limit`.
QList<Candidate> matches(const QString &query, const QList<AgentProfile> &profiles, qsizetype limit);

// The text with the handle being typed replaced by "@", the handle and one
// blank; unchanged without a handle being typed.
QString complete(const QString &text, const QString &handle);

// The mention tokens of the text, in handle form, each once.
QStringList tokens(const QString &text);

Resolution resolve(const QString &text, const QList<AgentProfile> &profiles);

// The ids of the profiles to race (two or three, none ambiguous), or none.
std::optional<QList<QUuid>> race(const QString &text, const QList<AgentProfile> &profiles);

// The trimmed text without its leading mentions of these tokens (and the
// blanks, commas and colons after them); the text unchanged when nothing
// else would be left.
QString stripLeading(const QString &text, const QStringList &tokens);

// The text without the mentions of the handle (and one blank after each).
QString remove(const QString &handle, const QString &text);

// The text without any mention that names the profile.
QString removing(const AgentProfile &profile, const QString &text, const QList<AgentProfile> &profiles);

// The text with the mentions of the handle changed to the new handle.
QString replace(const QString &handle, const QString &newHandle, const QString &text);

} // namespace Mentions
