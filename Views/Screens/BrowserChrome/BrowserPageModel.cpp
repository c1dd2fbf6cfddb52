/*
 * Turns the tab's device, the available width and the rounded flag into the page's size and card
 * look. The frame is not stored: each read of a frame property computes it again through
 * PageFrames::single, so one frameChanged signal refreshes them all. With no tab found, the
 * desktop device stands in.
 */
#include "BrowserPageModel.h"

#include "Browser/BrowserTab.h"

namespace PageFrames {

double deviceWidth(BrowserDevice device)
{
    switch (device) {
    case BrowserDevice::desktop:
        return 0;
    case BrowserDevice::tablet:
        return 820;
    case BrowserDevice::phone:
        return 390;
    }
    return 0;
}

// A tablet page in 1000 points gets width 820, a frame, corner radius 10 and, unless rounded, 12
// points above and below. In 700 points it fills the width and, unless rounded, has no frame.
PageFrame single(BrowserDevice device, double available, bool rounded)
{
    const double limit = deviceWidth(device);
    const bool narrow = limit > 0 && available > limit;
    PageFrame frame;
    frame.width = limit > 0 ? qMin(available, limit) : available;
    frame.framed = rounded || narrow;
    frame.verticalPadding = narrow && !rounded ? 12 : 0;
    frame.cornerRadius = frame.framed ? cardRadius : 0;
    return frame;
}

double pairPadding(bool rounded)
{
    return rounded ? 0 : 12;
}

} // namespace PageFrames

BrowserPageModel::BrowserPageModel(QObject *parent)
    : QObject(parent)
{
    connect(m_shown, &ShownTab::tabChanged, this, &BrowserPageModel::follow);
}

void BrowserPageModel::setTabId(const QString &id)
{
    if (m_shown->setTabIdText(id))
        Q_EMIT tabIdChanged();
}

void BrowserPageModel::setTaskId(const QString &id)
{
    if (m_shown->setTaskIdText(id))
        Q_EMIT taskIdChanged();
}

void BrowserPageModel::setRounded(bool rounded)
{
    if (rounded == m_rounded)
        return;
    m_rounded = rounded;
    Q_EMIT roundedChanged();
    Q_EMIT frameChanged();
}

void BrowserPageModel::setAvailableWidth(double width)
{
    // qFuzzyCompare is relative and so unreliable against 0, the starting width; adding 1 to both
    // sides avoids that.
    if (qFuzzyCompare(width + 1, m_available + 1))
        return;
    m_available = width;
    Q_EMIT availableWidthChanged();
    Q_EMIT frameChanged();
}

void BrowserPageModel::follow()
{
    // Without this, a tab no longer shown would still cause frameChanged here.
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = m_shown->tab();
    if (m_watched) {
        connect(m_watched, &BrowserTab::deviceChanged, this, &BrowserPageModel::frameChanged);
        connect(m_watched, &BrowserTab::sideBySideChanged, this, &BrowserPageModel::frameChanged);
    }
    Q_EMIT frameChanged();
}

BrowserDevice BrowserPageModel::tabDevice() const
{
    const BrowserTab *tab = m_shown->tab();
    return tab ? tab->device() : BrowserDevice::desktop;
}

bool BrowserPageModel::sideBySide() const
{
    const BrowserTab *tab = m_shown->tab();
    return tab && tab->sideBySide();
}

QString BrowserPageModel::device() const
{
    return BrowserDevices::rawValue(tabDevice());
}

PageFrame BrowserPageModel::frame() const
{
    return PageFrames::single(tabDevice(), m_available, m_rounded);
}
