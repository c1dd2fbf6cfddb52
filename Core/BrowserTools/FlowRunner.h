#pragma once

// Replays one recorded flow on a task's page against the task copy's site
// and judges it: passed with its step count, or failed with a short reason.
// Forgiving about timing (fixed pauses, each target polled for, a click
// falling back to the recorded text) and strict about the end: the expected
// text must be on the page and the page's console must hold no error. An
// end check that could not run, a start page that failed or was refused, a
// page that is gone: all fail. Main thread; the page is the same one the
// person sees, and it stays on whatever page the flow ended on.

#include "Browser/BrowserRecords.h"
#include "Model/Turn.h"

#include <QUrl>

#include <QCoroTask>

class BrowserTab;

namespace FlowRunner {

// Milliseconds.
struct Timing
{
    int firstLoad = 20000;
    int settleAfterStart = 400;
    int pollInterval = 200;
    int polls = 20;
    int settleAfterClick = 350;
    int loadAfterClick = 15000;
    int settleAtEnd = 500;
};

inline constexpr int kConsoleQuoteMax = 160;

// The start path resolved against the site's address; none when no
// absolute address comes of it.
std::optional<QUrl> startAddress(const QString &startPath, const QUrl &base);

// The tab is only read and driven; whoever calls marks it as driven.
QCoro::Task<FlowResult> run(BrowserFlow flow, BrowserTab *tab, QUrl base, Timing timing = {});

// The page script that tells whether a step's target is there: `s` as a
// selector, else (with a text `t`) a clickable element or field whose
// visible text contains it, letter case aside.
extern const char targetScript[];
extern const char endTextScript[];

} // namespace FlowRunner
