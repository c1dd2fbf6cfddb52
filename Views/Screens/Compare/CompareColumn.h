#pragma once

// One framed diff column of the comparison: its caption, its line counts
// when it has the file, the words in place of the file when it has not,
// and the file's lines as rows (roles: number, the row's place from 0;
// kind, "add" "del" "ctx" "hunk" or "info"; text; line, the whole DiffLine
// for the line row).

#include "Model/FileDiff.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CompareLinesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a comparison column")

public:
    enum Role { NumberRole = Qt::UserRole, KindRole, TextRole, LineRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void show(const QList<DiffLine> &lines);
    const QList<DiffLine> &lines() const { return m_lines; }

private:
    QList<DiffLine> m_lines;
};

class CompareColumn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the comparison's model")
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(bool hasDiff READ hasDiff NOTIFY changed)
    // The file is on this side, its lines still being read.
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QString addedText READ addedText NOTIFY changed)
    Q_PROPERTY(QString deletedText READ deletedText NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(CompareLinesModel *lines READ lines CONSTANT)

public:
    explicit CompareColumn(QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    bool hasDiff() const { return m_diff.has_value(); }
    bool pending() const { return m_pending; }
    QString addedText() const;
    QString deletedText() const;
    QString emptyText() const { return m_empty; }
    CompareLinesModel *lines() const { return m_lines; }
    const std::optional<FileDiff> &diff() const { return m_diff; }

    void show(const QString &caption, const FileDiff *diff, const QString &empty, bool pending = false);

Q_SIGNALS:
    void changed();

private:
    QString m_caption;
    QString m_empty;
    std::optional<FileDiff> m_diff;
    bool m_pending = false;
    CompareLinesModel *m_lines;
};
