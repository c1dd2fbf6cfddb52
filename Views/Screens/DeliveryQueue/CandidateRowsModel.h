/*
 * Holds the candidate rows as a flat list of plain values, which the owning model replaces through
 * setRows and reads back through rows.
 */
#pragma once

// The set-up face's task rows, in the user's order: one per candidate task,
// with what its row shows. Rows move rather than being rebuilt.

#include "Shared/StoreListModel.h"

#include <QUuid>
#include <QtQml/qqmlregistration.h>

struct CandidateRow
{
    QUuid id;
    QString title;
    bool ticked = false;
    QString position;    // "1", or "–" when unticked
    QString agent;
    QString status;      // status word
    bool working = false;
    int warningCount = 0;
    bool warningBlocks = false;
    QString warningTip;
    bool statKnown = false;
    QString added;       // "+12"
    QString deleted;     // "−3"
    QString filesTip;
    bool editing = false;
    QString message;
    // Compares every field, so two rows for the same task differ as soon as one shown value does.
    bool operator==(const CandidateRow &) const = default;
};

class CandidateRowsModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the queue sheet model")
public:
    enum Role {
        // Starts above Qt::UserRole to stay clear of Qt's own roles.
        IdRole = Qt::UserRole + 1, TitleRole, TickedRole, PositionRole, AgentRole, StatusRole, WorkingRole,
        WarningCountRole, WarningBlocksRole, WarningTipRole, StatKnownRole, AddedRole, DeletedRole,
        FilesTipRole, EditingRole, MessageRole
    };
    using StoreListModel::StoreListModel;
    // A valid parent has no children, as a flat list model must report.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Rows are matched by task id, the one field that stays the same while a task is renamed,
    // ticked or moved.
    void setRows(const QList<CandidateRow> &rows) { syncRows(m_rows, rows, [](const auto &r) { return r.id; }); }
    const QList<CandidateRow> &rows() const { return m_rows; }

private:
    QList<CandidateRow> m_rows;
};
