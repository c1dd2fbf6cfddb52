#pragma once

// Where the current change is, and what a move, a jump, a pending cross-file
// jump or the user's own scrolling does to it. No view and no document:
// the screen passes the counts and hands back what to do.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct ChangeNavigation
{
    // One mark of the change ruler, as the scroll-follow reads it.
    struct Span
    {
        int block = 0;
        double position = 0;
        double length = 0;
    };

    // What a move asks of the screen.
    struct Move
    {
        enum class Kind { nothing, jumped, openFile, beep };
        Kind kind = Kind::nothing;
        QString path; // openFile: the file to show
    };

    int current = 0;
    int jumpTick = 0;
    QDateTime lastJump;
    std::optional<int> pendingJump;

    // After a jump the animated scroll does not move the current change for
    // this long.
    static constexpr qint64 followPauseMs = 800;

    void jump(int block, const QDateTime &now);

    // A step of `delta` changes. `blocks` is the shown document's block
    // count (none without a document), `docPath` its path and `paths` the
    // listed files. A current change left beyond the document's blocks (a
    // file opened with a jump pending) counts as its last change.
    Move move(int delta, std::optional<int> blocks, const QString &docPath, const QStringList &paths,
              const QDateTime &now);

    // A document for a newly selected file arrived: performs the pending
    // jump, if any (true when it did).
    bool finishPending(int blocks, const QDateTime &now);

    // The user scrolled so that `lower` is the top of the visible range:
    // the first mark that reaches below it becomes current, except shortly
    // after a jump. True when the current change moved.
    bool follow(double lower, const QList<Span> &spans, const QDateTime &now);

    // A new file's document was installed without a jump pending.
    void reset();
};
