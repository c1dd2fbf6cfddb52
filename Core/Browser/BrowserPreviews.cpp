/*
 * The fallback knows no sites: both the lookup and the start answer with no address, and
 * ensurePreview() ends without starting or awaiting anything.
 */
#include "Browser/BrowserPreviews.h"

namespace {

class NoPreviews final : public BrowserPreviews
{
public:
    std::optional<QUrl> previewURL(const QUuid &) const override { return std::nullopt; }
    QCoro::Task<std::optional<QUrl>> ensurePreview(TaskItem) override { co_return std::nullopt; }
};

} // namespace

BrowserPreviews::~BrowserPreviews()
{
    uninstall(this);
}

BrowserPreviews &BrowserPreviews::fallback()
{
    static NoPreviews previews;
    return previews;
}
