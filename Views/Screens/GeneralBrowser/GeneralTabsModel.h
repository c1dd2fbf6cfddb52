#pragma once

// The general browser's tabs as the sidebar and the rail list them, in the
// browser's order, one row per tab followed by id: its name (the sidebar's
// and the rail's), help, whether it is the selected one and what its menu
// offers. Every action goes through the browser's manager, by tab id; the
// rows follow the manager's tab list and selection and each tab's own
// changes.

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class BrowserManager;
class BrowserTab;

class GeneralTabsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // "Fechar as outras abas" needs two tabs or more.
    Q_PROPERTY(bool canCloseOthers READ canCloseOthers NOTIFY countChanged)

public:
    enum Role {
        TabIdRole = Qt::UserRole,
        LabelRole,
        RailLabelRole,
        HelpRole,
        SelectedRole,
        HasAddressRole,
        CanOpenOutsideRole,
    };
    Q_ENUM(Role)

    explicit GeneralTabsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    bool canCloseOthers() const { return m_rows.size() >= 2; }

    Q_INVOKABLE void select(const QString &tabId);
    Q_INVOKABLE void close(const QString &tabId);
    Q_INVOKABLE void closeOthers(const QString &tabId);
    // Only a tab with an address (its own or a waiting one) is copied.
    Q_INVOKABLE void duplicate(const QString &tabId);
    // The address as plain text on the clipboard.
    Q_INVOKABLE void copyAddress(const QString &tabId);
    // Hands a web address to the desktop's default browser; any other kind
    // of address (a file of the page's choosing) is not handed out.
    Q_INVOKABLE void openOutside(const QString &tabId);
    // A blank tab at the end, selected.
    Q_INVOKABLE void newTab();

Q_SIGNALS:
    void countChanged();

private:
    struct Row
    {
        QUuid id;
        QPointer<BrowserTab> tab;
    };

    BrowserTab *tabOf(const QString &tabId) const;
    void sync();
    void follow(BrowserTab *tab);
    void tabChanged(const QUuid &id);
    void selectionChanged();
    QUuid selectedId() const;

    QPointer<BrowserManager> m_manager;
    QList<Row> m_rows;
    QUuid m_selected;
};
