#pragma once

// What the main panel shows and how it dresses it, worked out from the
// store's navigation fields: which screen (and the identity that makes
// another record build the screen anew), the toast stack's bottom inset,
// the mode and colour of the notch glow, and the notch size that follows
// the island. The panel's QML only places what this says.

#include "Store/StoreParts.h"

#include "NotchShapes.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include "Shared/BatchedRun.h"

class AppStore;

class PanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "browser", "agents", "compare", "maestro", "task" or "home".
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged)
    // The shown record's identity: the task id, "a-b" for a comparison,
    // empty for screens that show no record.
    Q_PROPERTY(QString screenKey READ screenKey NOTIFY screenChanged)
    // The task of the task and Maestro screens (upper-case id text).
    Q_PROPERTY(QString taskId READ taskId NOTIFY screenChanged)
    Q_PROPERTY(int toastInset READ toastInset NOTIFY changed)
    // "attention", "done", "working" or "none".
    Q_PROPERTY(QString glowMode READ glowMode NOTIFY changed)
    // The Theme token of a working glow ("coral", "text2", ...); empty otherwise.
    Q_PROPERTY(QString glowColor READ glowColor NOTIFY changed)
    // The flash a done glow marks; empty otherwise.
    Q_PROPERTY(QString glowFlashId READ glowFlashId NOTIFY changed)
    Q_PROPERTY(QSizeF notch READ notch NOTIFY notchChanged)

public:
    PanelModel(); // follows AppStore::shared()
    explicit PanelModel(const StoreParts &store, QObject *parent = nullptr);

    QString screen() const { return m_screen; }
    QString screenKey() const { return m_screenKey; }
    QString taskId() const { return m_taskId; }
    int toastInset() const { return m_toastInset; }
    // The chat composer (40) and a gap as wide as its own margin (10): the
    // toasts stand that much higher over a conversation.
    static constexpr int chatComposerRoom = 50;
    NotchGlowMode glow() const { return m_glow; }
    QString glowMode() const { return m_glow.name(); }
    QString glowColor() const { return m_glow.color; }
    QString glowFlashId() const { return m_glow.flashId; }
    QSizeF notch() const { return m_notch; }

    // The island reports its laid-out size: the notch follows it (at least
    // 220 x 40, none for an island narrower than a point), ignoring changes
    // of half a point or less.
    Q_INVOKABLE void islandResized(qreal width, qreal height);
    // The notch for a reported island size, before the half-point rule.
    static QSizeF notchFor(QSizeF island);

    // The glow's frame around the notch, and the bay's edge in that frame
    // for a panel of `panel` size (a QPainterPath for NotchGlowLayer).
    Q_INVOKABLE QSizeF glowFrame(QSizeF notch, QSizeF panel) const;
    Q_INVOKABLE QVariant glowOutline(QSizeF frame, QSizeF notch, QSizeF panel) const;

Q_SIGNALS:
    void screenChanged();
    void changed();
    void notchChanged();

private:
    void recompute();

    StoreParts m_store;
    // Recomputed once for a batch of the tasks' changes.
    BatchedRun m_batched{[this] { recompute(); }};
    QString m_screen = QStringLiteral("home");
    QString m_screenKey;
    QString m_taskId;
    int m_toastInset = 18;
    NotchGlowMode m_glow;
    QSizeF m_notch{300, 44};
};
