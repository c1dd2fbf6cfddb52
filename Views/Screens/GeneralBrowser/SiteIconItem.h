#pragma once

// The 16-point icon of a general browser tab, followed by id: which picture
// it is (`kind`: "spinner" while a page without an icon loads, "image" for
// the site's own icon, "letter" for a tile with the site's first letter,
// "globe" otherwise), the tile's letter and colour index, and the site's
// icon itself, drawn here fitted into the item with its proportions kept.

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class BrowserTab;

class SiteIconItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tabId READ tabId WRITE setTabId NOTIFY tabIdChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString letter READ letter NOTIFY changed)
    // 0 to 6, see TabFacts::tileColor.
    Q_PROPERTY(int tint READ tint NOTIFY changed)

public:
    explicit SiteIconItem(QQuickItem *parent = nullptr);

    QString tabId() const { return m_tabId; }
    void setTabId(const QString &id);
    QString kind() const { return m_kind; }
    QString letter() const { return m_letter; }
    int tint() const { return m_tint; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void tabIdChanged();
    void changed();

private:
    void refresh();

    QString m_tabId;
    QPointer<BrowserTab> m_tab;
    QList<QMetaObject::Connection> m_links;
    QString m_kind = QStringLiteral("globe");
    QString m_letter;
    int m_tint = 0;
    QImage m_icon;
};
