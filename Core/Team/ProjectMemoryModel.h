#pragma once

// The lines of one project's memory as a list the person reads, each with
// the means to remove it: agents write into this memory, and whatever they
// wrote reaches every new agent of the project until the person takes it
// out. Follows the store: a line added or removed anywhere shows at once.

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QUuid>

class AppStore;

class ProjectMemoryModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString projectID READ projectIDText WRITE setProjectIDText NOTIFY projectIDChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1 };

    explicit ProjectMemoryModel(AppStore *store, QObject *parent = nullptr);

    QString projectIDText() const;
    void setProjectIDText(const QString &id);
    void setProjectID(const QUuid &id);
    int count() const { return int(m_lines.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Takes the line out of the project's memory (and saves).
    Q_INVOKABLE bool remove(int row);

Q_SIGNALS:
    void projectIDChanged();
    void countChanged();

private:
    void follow();

    QPointer<AppStore> m_store;
    QUuid m_projectID;
    QStringList m_lines;
};
