/*
 * The fallback sender types nothing: a request ends at once with false, meaning not typed, and
 * console errors end without a result.
 */
#include "Browser/BrowserNotes.h"

#include "Browser/BrowserTab.h"

namespace {

class NoNotes final : public BrowserNotes
{
public:
    QCoro::Task<bool> sendBrowserContext(QPointer<BrowserTab>, QUuid, QString, bool) override { co_return false; }
    QCoro::Task<void> sendConsoleErrors(QPointer<BrowserTab>, QUuid) override { co_return; }
};

} // namespace

BrowserNotes::~BrowserNotes()
{
    uninstall(this);
}

BrowserNotes &BrowserNotes::fallback()
{
    static NoNotes notes;
    return notes;
}
