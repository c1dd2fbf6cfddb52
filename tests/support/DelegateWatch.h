#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <source_location>

class QQuickItem;

// Counts the delegates of a list (ListView, GridView: their content item;
// any other item: its child items, as a Repeater's parent) that go away or
// appear from the moment it is made, so a test can show a store change kept
// every row:
//
//     DelegateWatch rows(screen.item(u"taskList"_s));
//     store.update(...);
//     QVERIFY(screen.nextFrame());
//     QCOMPARE(rows.lost(), 0);
//     QCOMPARE(rows.created(), 0);
//
// The highlight, header and footer of a ListView or GridView are no rows;
// a delegate the view took back into its reuse pool still counts as kept.
class DelegateWatch
{
public:
    explicit DelegateWatch(QQuickItem *view, std::source_location where = std::source_location::current());
    ~DelegateWatch();
    DelegateWatch(const DelegateWatch &) = delete;
    DelegateWatch &operator=(const DelegateWatch &) = delete;

    int watched() const;  // delegates present at the start
    int lost() const;     // of those, destroyed or taken out of the list
    int created() const;  // delegates added since the start and still in the list

private:
    bool isDelegate(const QQuickItem *child) const;

    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_container;
    QList<QPointer<QQuickItem>> m_start;
    QList<QPointer<QQuickItem>> m_known;
    QList<QPointer<QQuickItem>> m_added;
    QMetaObject::Connection m_childrenChanged;
};
