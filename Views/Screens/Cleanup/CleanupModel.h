#pragma once

// The leftover task copies the cleanup sheet lists, one row each, with the
// user's ticks, their sizes on disk as they arrive, and the deletion of the
// ticked ones. Sizes are measured on a worker thread, one folder at a time
// (the whole task-copies folder first, then each row from the top); a
// measurement belongs only to the path it was taken for. A copy that is
// still listed after a deletion is named in `errorText`. Main thread only.

#include "Store/StoreParts.h"

#include "Lifecycle/Cleanup.h"

#include "Shared/StoreListModel.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppStore;

class CleanupModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool branches READ branches WRITE setBranches NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(QString deleteLabel READ deleteLabel NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    enum Role { PathRole = Qt::UserRole, TitleRole, SizeTextRole, CheckedRole };
    Q_ENUM(Role)

    // Blocking: the kilobytes a folder takes on disk, or none.
    using Measure = std::function<std::optional<qint64>(const QString &path)>;

    explicit CleanupModel(QObject *parent = nullptr); // AppStore::shared(), du
    CleanupModel(const StoreParts &store, Measure measure, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loading() const { return m_loading; }
    bool working() const { return m_working; }
    bool branches() const { return m_branches; }
    void setBranches(bool value);
    bool empty() const { return !m_loading && m_items.isEmpty(); }
    QString totalText() const;
    int selectedCount() const { return int(m_selected.size()); }
    QString deleteLabel() const { return deleteLabel(selectedCount()); }
    bool canDelete() const { return !m_selected.isEmpty() && !m_working; }
    QString errorText() const { return m_error; }

    // Reads the list again (every row ticked) and measures the sizes.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void setChecked(int row, bool checked);
    // Deletes the ticked copies (with their merged branches when
    // `branches`), then reloads.
    Q_INVOKABLE void deleteSelected();
    // Ends the sheet.
    Q_INVOKABLE void close();

    // "1,2 MB": kilobytes on disk in decimal units, in Portuguese.
    static QString sizeText(qint64 kilobytes);
    // "Apagar 1 cópia", "Apagar 3 cópias".
    static QString deleteLabel(int count);
    // What to tell the user about the copies a deletion left in place.
    static QString failureText(const QStringList &titles);

Q_SIGNALS:
    void changed();

private:
    void readList();
    QCoro::Task<void> measureJob(int generation);
    QCoro::Task<void> deleteJob(QList<Leftover> chosen);
    void setLoading(bool value);

    StoreParts m_store;
    Measure m_measure;
    QList<Leftover> m_items;
    QSet<QString> m_selected;
    std::optional<qint64> m_total;
    bool m_loading = true;
    bool m_working = false;
    bool m_branches = true;
    QString m_error;
    int m_generation = 0;
};
