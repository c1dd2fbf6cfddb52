#pragma once

// An agent kind's picture for a menu item. Claude, Codex and Gemini have a
// drawn mark, rendered once per kind at twice the pixel density and then
// served from a cache that lasts as long as the app (menus rebuild their
// items often); the other kinds show a symbol. Codex's mark is a template:
// the menu paints it in its text colour; the others keep their own colours.
// Main thread only.

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MenuLogo
{
public:
    MenuLogo() = delete;

    // The symbol a kind shows instead of a drawn mark; empty for a kind
    // whose mark is drawn.
    static QString symbol(const QString &kind);
    // The kind's rendered mark (16 by 16 points at scale 2), or a null image
    // for a kind shown by its symbol.
    static QImage image(const QString &kind);
    // Whether the kind's image takes the menu's text colour.
    static bool isTemplate(const QString &kind);
    // How many marks were rendered so far (each kind at most once).
    static int renderCount();
};

// MenuLogo for QML: `MenuLogos.symbol(kind)`.
class MenuLogos : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString symbol(const QString &kind) const { return MenuLogo::symbol(kind); }
};

// Shows a kind's menu logo: the cached mark, or nothing when the kind has a
// symbol (the item then shows that symbol itself).
class MenuLogoItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    // The colour of a template mark.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY kindChanged)

public:
    explicit MenuLogoItem(QQuickItem *parent = nullptr);

    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QString symbol() const { return MenuLogo::symbol(m_kind); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void kindChanged();
    void colorChanged();

private:
    QString m_kind;
    QColor m_color = Qt::black;
};
