#pragma once

// Review comments pinned to single diff lines. They wait in the store's
// diffComments (per task, oldest first, in memory only: never saved) until
// the user sends them all to the task's agent as one message.

#include "Foundation/IdText.h"
#include "Store/StoreParts.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <QCoroTask>

#include <optional>

struct DiffComment
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString file MEMBER file)
    Q_PROPERTY(QVariant line READ lineValue)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString text MEMBER text)

public:
    QUuid id;
    // The commented file, relative to the task copy.
    QString file;
    // The number of the commented line on its own side: the old file's
    // number for a deleted line, the new file's for every other line.
    std::optional<int> line;
    // The line's text as the diff shows it, without its marker.
    QString code;
    // What the user wrote.
    QString text;

    QString idText() const { return IdText::of(id); }
    // The number, or an invalid value without one (QML reads `undefined`).
    QVariant lineValue() const { return line ? QVariant(*line) : QVariant(); }

    bool operator==(const DiffComment &) const = default;
};

Q_DECLARE_METATYPE(DiffComment)

namespace DiffComments {

// A new comment with a fresh id; the remark is trimmed of white space and
// line breaks at both ends.
DiffComment make(const QString &file, std::optional<int> line, const QString &code, const QString &text);

// The task's pending comments, oldest first (none when it has no list).
QList<DiffComment> comments(const StoreParts &store, const QUuid &taskID);

// Appends the comment to the task's list (made when missing).
void addDiffComment(const StoreParts &store, const DiffComment &comment, const QUuid &taskID);
// Removes every comment with that id from the task's list; the list stays,
// empty or not. A task without a list is left alone.
void removeDiffComment(const StoreParts &store, const QUuid &commentID, const QUuid &taskID);
// Empties the task's list.
void clear(const StoreParts &store, const QUuid &taskID);

// Every run of white space (line breaks included) as one blank, trimmed.
QString flatten(const QString &text);

// The one-line message that carries the comments to the agent.
QString reviewMessage(const QList<DiffComment> &comments);

// Sends the task's pending comments to its agent as one message. On success
// the comments that went out leave the list (one added meanwhile stays) and
// the answer is true; on failure they all stay and the store's error alert
// shows the channel's reply. Nothing pending: nothing happens (false).
QCoro::Task<bool> sendDiffComments(AppStore *store, QUuid taskID);

} // namespace DiffComments
