#include "Terminal/Terminals.h"

namespace {

// What everyone sees while no terminals are installed: nothing runs,
// nothing is typed, nothing is found.
class NoTerminals final : public Terminals
{
public:
    bool isRunning(const QUuid &) const override { return false; }
    std::optional<QString> tail(const QUuid &, int) const override { return std::nullopt; }
    std::optional<QDateTime> lastOutput(const QUuid &) const override { return std::nullopt; }
    std::optional<QDateTime> openedAt(const QUuid &) const override { return std::nullopt; }
    std::optional<bool> applicationCursorKeys(const QUuid &) const override { return std::nullopt; }
    QCoro::Task<TerminalFront::Holder> front(QUuid) override { co_return TerminalFront::Holder::unknown; }
    bool type(const QString &, const QUuid &) override { return false; }
    QCoro::Task<bool> submit(QString, QUuid) override { co_return false; }
    void press(Key, const QUuid &) override {}
    void open(const TaskItem &, const std::optional<QString> &) override {}
    void reopen(const TaskItem &) override {}
    void close(const QUuid &) override {}
    void markDead(const QUuid &) override {}
    void stopAll() override {}
    QSet<QUuid> liveSessionIds() const override { return {}; }
    QList<QUuid> reattach(const QList<TaskItem> &) override { return {}; }
    void applyAppearance() override {}
    void setFontSize(qreal) override {}
};

NoTerminals &none()
{
    // Built on the first call, so current() already works while other files' static objects are
    // being set up.
    static NoTerminals terminals;
    return terminals;
}

Terminals *g_installed = nullptr;

} // namespace

Terminals::~Terminals()
{
    // Only the installed object clears the pointer: destroying one that was replaced, or never
    // installed, leaves the current terminals in place.
    if (g_installed == this)
        g_installed = nullptr;
}

Terminals &Terminals::current()
{
    return g_installed ? *g_installed : none();
}

void Terminals::install(Terminals *terminals)
{
    g_installed = terminals;
}
