/*
 * Provides the audit used when none is installed: its coroutine ends without looking at the tab
 * and its summary is empty text.
 */
#include "Browser/PageAudits.h"

#include "Browser/BrowserTab.h"

namespace {

class NoAudits final : public PageAudits
{
public:
    QCoro::Task<std::optional<QList<A11yIssue>>> audit(QPointer<BrowserTab>) override { co_return std::nullopt; }
    QString summary(const QList<A11yIssue> &) const override { return QString(); }
};

} // namespace

PageAudits::~PageAudits()
{
    uninstall(this);
}

PageAudits &PageAudits::fallback()
{
    static NoAudits audits;
    return audits;
}
