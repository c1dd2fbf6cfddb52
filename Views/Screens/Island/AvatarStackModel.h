#pragma once

// The small overlapping avatars of other working agents: at most three task
// ids, kept row by row, so an avatar that stays keeps its delegate (and an
// arriving or leaving one animates alone).

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AvatarStackModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed out by IslandModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // "1 outro agente trabalhando", "2 outros agentes trabalhando".
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY countChanged)

public:
    enum Role { TaskIdRole = Qt::UserRole };

    explicit AvatarStackModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_ids.size()); }
    QString tooltip() const;
    static QString tooltipFor(qsizetype n);
    QStringList ids() const { return m_ids; }

    // Shows these ids (the first three), moving rows by id.
    void setIds(const QStringList &ids);

Q_SIGNALS:
    void countChanged();

private:
    QStringList m_ids;
};
