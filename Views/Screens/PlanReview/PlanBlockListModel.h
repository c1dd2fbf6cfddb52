#pragma once

// The rows of a plan as the plan box draws them: one per block of the
// plan's text (heading, bullet, numbered item, text, code, gap), with the
// rich text of its inline Markdown and its indent. A new plan replaces the
// rows; the same plan again changes nothing.

#include "Team/PlanBlocks.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PlanBlockListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The plan review owns its rows")

public:
    enum Role { KindRole = Qt::UserRole + 1, TextRole, MarkupRole, NumberRole, LevelRole, IndentRole };

    // Points a list item moves right per nesting level.
    static constexpr int indentPerLevel = 14;

    using QAbstractListModel::QAbstractListModel;

    // "heading", "bullet", "numbered", "text", "code" or "gap".
    static QString kindName(PlanMarkdown::Block::Kind kind);

    void setPlan(const QString &plan);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QString m_plan;
    QList<PlanMarkdown::Block> m_rows;
};
