#pragma once

// The state document's task list read straight from the file's bytes.
//
// The tasks carry nearly the whole state file (every step of every task),
// and building a QJsonDocument of it first costs more than the rest of
// start-up together. Tasks in the form the app itself writes are read here
// without it; any element in another form (a field this reader does not
// know, a value of another type, a null, a number written otherwise) is
// handed back as its bytes, for the general reader to read and to count
// as it always has. Each element is parsed (and checked whole) by
// simdjson where it lies in the read buffer; this reader is stricter than
// JSON itself: anything it is not sure of, it leaves to the general reader,
// so a document reads the same either way.

#include "Model/TaskItem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>

#include <optional>

namespace TaskBytes {

// One element of the stored task list.
struct Element
{
    // Read straight from the bytes.
    std::optional<TaskItem> task;
    // Otherwise the element's own bytes, one JSON value, for the general
    // reader.
    QByteArray bytes;
};

// A state document split around its "tasks" member.
struct Split
{
    // The document with the task list's value replaced by an empty list.
    QByteArray rest;
    // The task list's elements in order; empty when the document has no
    // "tasks" member.
    QList<Element> tasks;
    // The texts boundTexts cut in the tasks read straight from the bytes.
    int cutTexts = 0;
};

// Splits a state document whose top level is an object with one "tasks"
// member holding an array, reading the device a piece at a time. None when
// the bytes are not in a shape this reader walks with certainty (the caller
// then reads the whole document the general way) or the device could not
// be read (readFailed); the elements handed back as bytes are not yet known
// to be valid JSON.
// With a `textLimit` above 0, each task read straight from the bytes has
// its texts bound to it (boundTexts) as soon as it is read, so a document
// of very long texts is never held whole in memory; the elements handed
// back as bytes are left to the caller.
inline constexpr qsizetype piece = qsizetype(4) << 20;
std::optional<Split> split(QIODevice &device, bool &readFailed, qsizetype pieceSize = piece, qsizetype textLimit = 0);
std::optional<Split> split(const QByteArray &document);

// Cuts each text of the task meant to be read by people (its title, the
// prompts, the last message, plan notes; each step's prompt, summary, title,
// review, tests' tail and flow messages) to its first `limit` characters;
// names, ids, paths and commits are never cut. Answers how many were cut.
int boundTexts(TaskItem &task, qsizetype limit);

// The task one element's bytes hold when it is in the form the app writes,
// none otherwise. With a `textLimit` above 0 no text is read past one
// character beyond it (for boundTexts to cut). Exposed for tests.
std::optional<TaskItem> readTask(QByteArrayView element, qsizetype textLimit = 0);

// A task's steps as one JSON array (a step file) in the form the app
// writes; none when they are in any other form. `baseCommit` is the task's,
// shared by the first step's parent when equal.
std::optional<QList<Turn>> readTurns(QByteArrayView array, const QString &baseCommit);

} // namespace TaskBytes
