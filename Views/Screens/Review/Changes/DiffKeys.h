#pragma once

// The changes screen's Alt+Up and Alt+Down. An invisible item that watches
// the key presses of its own window only, while it is on screen: Alt alone
// with an arrow moves between changes (`moved(-1)` or `moved(+1)`) and the
// key goes nowhere else. Any other modifier, a key pressed while a text
// field or text area has the focus (where Alt+arrows keep their text
// meaning), or a hidden screen: the key passes on untouched.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

class DiffKeys : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DiffKeys(QQuickItem *parent = nullptr);
    ~DiffKeys() override;

    // +1, -1, or 0 when the key is not one of ours in this state.
    static int deltaFor(const QKeyEvent &event);

Q_SIGNALS:
    void moved(int delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void watch(QQuickWindow *window);
    bool textHasFocus() const;

    QPointer<QQuickWindow> m_window;
};
