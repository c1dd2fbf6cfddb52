#pragma once

// A stretch of work that changes the store many times in a row (a read of
// an agent's hook events applies hundreds of lines, the tick reads every
// task's), during which the views that recompute over all tasks put their
// recomputation off to the batch's end and make it once: a model that
// walked two thousand tasks on each of those changes would hold the GUI
// thread for states nobody sees, since the window draws only after the
// turn. Outside a batch everything runs at once, as before.
//
// Batches nest; the outermost one's end runs what was put off, each once,
// in the order first asked. GUI thread only.

#include <functional>

class ChangeBatch
{
public:
    ChangeBatch();
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch &) = delete;
    ChangeBatch &operator=(const ChangeBatch &) = delete;

    static bool isOpen();

    // Runs `run` now outside a batch; inside one, once at its end however
    // often `key` asks (the first `run` asked for that key is kept).
    static void runOrDefer(const void *key, std::function<void()> run);
    // Drops what `key` put off (its owner is going away).
    static void forget(const void *key);
};
