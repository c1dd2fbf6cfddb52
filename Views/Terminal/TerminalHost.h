#pragma once

#include "Foundation/IdText.h"

#include <QPointer>
#include <QQuickItem>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class TerminalViews;

// Shows a task's terminal in a screen: the task's one terminal item moves
// into this container (out of whichever screen showed it before), with a
// small margin, and takes the keyboard focus. A host whose task has no
// terminal yet starts it, without a prompt.
class TerminalHost : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(QString worktree READ worktree WRITE setWorktree NOTIFY worktreeChanged)

public:
    explicit TerminalHost(QQuickItem *parent = nullptr);

    QString taskId() const { return IdText::of(m_taskId); }
    void setTaskId(const QString &id);
    QString worktree() const { return m_worktree; }
    void setWorktree(const QString &path);
    void setViews(TerminalViews *views) { m_views = views; }

    // Moves the task's terminal into this host.
    Q_INVOKABLE void attach();

Q_SIGNALS:
    void taskIdChanged();
    void worktreeChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void layoutTerminal();

    QUuid m_taskId;
    QString m_worktree;
    TerminalViews *m_views = nullptr;
    QPointer<QQuickItem> m_terminal;
};
