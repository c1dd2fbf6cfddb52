#pragma once

// The toast stack over the store's toast queue: the shared toast rows with
// what each pill shows (its text, glyph, agent and branch, tooltip), the
// pile's layout (collapsed, or fanned out under the pointer), and the one
// clock that expires toasts at their deadlines. Hovering the stack pauses
// every deadline; leaving it (or the stack emptying) resumes them.

#include "Store/StoreParts.h"

#include <QDateTime>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class AppStore;
struct IslandFlash;

class ToastStackModel : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY layoutChanged)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY layoutChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY layoutChanged)
    Q_PROPERTY(qreal stackHeight READ stackHeight NOTIFY layoutChanged)
    // The confetti of the day's first merge; empty when none plays.
    Q_PROPERTY(QString confettiKey READ confettiKey NOTIFY confettiKeyChanged)

public:
    enum Role {
        ShownTextRole = Qt::UserRole + 100,
        InboxKindRole,   // "finished", "merged", ...
        GlyphRole,       // "check", "merge" or "symbol"
        SymbolRole,      // the symbol name of a "symbol" glyph
        SymbolColorRole, // the Theme token of the symbol
        AgentRole,       // empty when the task is gone
        BranchRole,      // without "varnel/"; empty when the task is gone
        TaskExistsRole,
        TooltipRole,
        TaskIdRole,      // the task's id as text, for its avatar; empty when gone
    };
    Q_ENUM(Role)

    ToastStackModel(); // follows AppStore::shared()
    explicit ToastStackModel(const StoreParts &store, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return rowCount(); }
    bool hovering() const { return m_hovering; }
    void setHovering(bool on);
    bool expanded() const { return m_hovering && count() >= 2; }
    qreal stackHeight() const;
    QString confettiKey() const;

    // The pile's look at a depth (0 = the newest, in front).
    Q_INVOKABLE static qreal scaleAt(int depth, bool expanded);
    Q_INVOKABLE static qreal offsetAt(int depth, bool expanded); // upwards
    Q_INVOKABLE static qreal opacityAt(int depth, bool expanded);
    Q_INVOKABLE static bool mutedAt(int depth, bool expanded);

    // Removes one toast.
    Q_INVOKABLE void dismiss(const QString &flashId);
    // A click on a pill: opens its task when it still exists, then removes
    // the toast.
    Q_INVOKABLE void activate(const QString &flashId);

    // Milliseconds until the next toast is due; -1 when none is (no
    // toasts, or paused).
    int waitMs() const;
    // What the clock does when it rings: removes the toasts that are due.
    void expireDue();

    static qreal heightFor(int count, bool expanded);
    static QString symbolFor(const QString &inboxKind);
    static QString symbolColorFor(const IslandFlash &flash);
    static QString branchShown(const QString &branch);

Q_SIGNALS:
    void layoutChanged();
    void confettiKeyChanged();

private:
    void toastsChanged();
    void rearm();
    void refreshRows();

    StoreParts m_store;
    bool m_hovering = false;
    int m_lastCount = 0;
    QDateTime m_armedFor;
    QTimer m_clock;
};
