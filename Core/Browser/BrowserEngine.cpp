/*
 * Supplies the engine used when none is installed: its makePage returns null, so callers must
 * check before using a page.
 */
#include "Browser/BrowserEngine.h"

namespace {

class NoEngine final : public BrowserEngine
{
public:
    bool available() const override { return false; }
    std::unique_ptr<BrowserPage> makePage(std::optional<QUuid>, BrowserDevice) override { return nullptr; }
    void removeTaskData(const QUuid &) override {}
};

} // namespace

BrowserEngine::~BrowserEngine()
{
    uninstall(this);
}

BrowserEngine &BrowserEngine::fallback()
{
    static NoEngine engine;
    return engine;
}
