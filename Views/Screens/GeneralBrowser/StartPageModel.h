#pragma once

// What an empty general tab shows: the time and today's date (redrawn at
// the start of every minute), the search field's action, and the shortcut
// chips: first one per task whose copy's site is running and has answered
// (store order, archived tasks left out, followed through the store's
// preview counter), then the four reference sites. Every action loads an
// address into the tab given by id.

#include "Store/StoreParts.h"

#include <QAbstractListModel>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>

class StartPageModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tabId READ tabId WRITE setTabId NOTIFY tabIdChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY clockChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY clockChanged)

public:
    enum Role { ChipIdRole = Qt::UserRole, TitleRole, SymbolRole, TaskIdRole };
    Q_ENUM(Role)

    struct Site
    {
        QString title;
        QString address;
        QString symbol;
    };
    // The reference sites, in the order of their chips.
    static const QList<Site> &docs();

    explicit StartPageModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString tabId() const { return m_tabId; }
    void setTabId(const QString &id);
    QString timeText() const { return timeText(m_now.time(), QLocale::system()); }
    QString dateText() const { return dateText(m_now.date()); }

    // Hour and minute as the locale writes them (with its AM/PM marker
    // where it uses one), without seconds.
    static QString timeText(const QTime &time, const QLocale &locale);
    // "Terça-feira, 15 de dezembro": always Portuguese, first letter upper.
    static QString dateText(const QDate &date);

    // Loads the typed text (an address, else a web search); false when it
    // is blank or there is no tab.
    Q_INVOKABLE bool search(const QString &text);
    // Loads a chip's site: a task's running site (asked again now, so a
    // site that just stopped loads nothing), or a reference site.
    Q_INVOKABLE bool open(const QString &chipId);

    // The clock's time; tests may replace it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // Reads the clock again and schedules the next minute.
    void tick();

Q_SIGNALS:
    void tabIdChanged();
    void clockChanged();

private:
    struct Chip
    {
        QString id;
        QString title;
        QString symbol;
        QString taskId;
        bool operator==(const Chip &) const = default;
    };

    QList<Chip> wanted() const;
    void sync();
    bool loadIntoTab(const QUrl &url);

    StoreParts m_store;
    QString m_tabId;
    QList<Chip> m_chips;
    QDateTime m_now;
    QTimer m_minute;
};
