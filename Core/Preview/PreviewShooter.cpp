/*
 * Supplies the fallback shooter, whose captures finish at once with no picture, and uninstalls a
 * shooter when destroyed.
 */
#include "Preview/PreviewShooter.h"

namespace {

class NoShooter final : public PreviewShooter
{
public:
    QCoro::Task<std::optional<QImage>> capture(QUrl) override { co_return std::nullopt; }
};

} // namespace

PreviewShooter::~PreviewShooter()
{
    uninstall(this);
}

PreviewShooter &PreviewShooter::fallback()
{
    static NoShooter shooter;
    return shooter;
}
