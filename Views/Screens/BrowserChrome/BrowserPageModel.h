#pragma once

// How a tab's page sits in the room a screen gives it: alone at the width
// of the tab's device, or side by side with its phone-size copy. The task
// pane shows it `rounded` (always a card with a border, no padding around
// it); the general browser edge to edge, framed only when a tablet or phone
// page leaves room beside it, and with room around a side-by-side pair.

#include "Browser/BrowserDevice.h"
#include "ShownTab.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BrowserTab;

// The page alone, for a device in `available` points of width.
struct PageFrame
{
    double width = 0;
    // A card: rounded corners and a border.
    bool framed = false;
    // Above and below the page.
    double verticalPadding = 0;
    double cornerRadius = 0;

    friend bool operator==(const PageFrame &, const PageFrame &) = default;
};

namespace PageFrames {

// The widest a device's page is shown; none (0) for the desktop.
double deviceWidth(BrowserDevice device);
PageFrame single(BrowserDevice device, double available, bool rounded);
// The room around a side-by-side pair.
double pairPadding(bool rounded);
// The phone-size copy's width.
inline constexpr double companionWidth = 390;
inline constexpr double pairSpacing = 10;
inline constexpr double cardRadius = 10;

} // namespace PageFrames

class BrowserPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tabId READ tabId WRITE setTabId NOTIFY tabIdChanged)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool rounded READ rounded WRITE setRounded NOTIFY roundedChanged)
    // The width the screen gives the page.
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY availableWidthChanged)
    Q_PROPERTY(bool hasTab READ hasTab NOTIFY frameChanged)
    Q_PROPERTY(bool sideBySide READ sideBySide NOTIFY frameChanged)
    // "desktop", "tablet" or "phone".
    Q_PROPERTY(QString device READ device NOTIFY frameChanged)
    Q_PROPERTY(double pageWidth READ pageWidth NOTIFY frameChanged)
    Q_PROPERTY(bool framed READ framed NOTIFY frameChanged)
    Q_PROPERTY(double verticalPadding READ verticalPadding NOTIFY frameChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY frameChanged)
    Q_PROPERTY(double pairPadding READ pairPadding NOTIFY frameChanged)
    Q_PROPERTY(double companionWidth READ companionWidth CONSTANT)
    Q_PROPERTY(double pairSpacing READ pairSpacing CONSTANT)

public:
    explicit BrowserPageModel(QObject *parent = nullptr);

    QString tabId() const { return m_shown->tabIdText(); }
    void setTabId(const QString &id);
    QString taskId() const { return m_shown->taskIdText(); }
    void setTaskId(const QString &id);
    bool rounded() const { return m_rounded; }
    void setRounded(bool rounded);
    double availableWidth() const { return m_available; }
    void setAvailableWidth(double width);

    bool hasTab() const { return m_shown->tab() != nullptr; }
    bool sideBySide() const;
    QString device() const;
    double pageWidth() const { return frame().width; }
    bool framed() const { return frame().framed; }
    double verticalPadding() const { return frame().verticalPadding; }
    double cornerRadius() const { return frame().cornerRadius; }
    double pairPadding() const { return PageFrames::pairPadding(m_rounded); }
    double companionWidth() const { return PageFrames::companionWidth; }
    double pairSpacing() const { return PageFrames::pairSpacing; }

Q_SIGNALS:
    void tabIdChanged();
    void taskIdChanged();
    void roundedChanged();
    void availableWidthChanged();
    void frameChanged();

private:
    void follow();
    PageFrame frame() const;
    BrowserDevice tabDevice() const;

    ShownTab *m_shown = new ShownTab(this);
    QPointer<BrowserTab> m_watched;
    bool m_rounded = false;
    double m_available = 0;
};
