#pragma once

#include "DiffDoc/DiffDoc.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The lines of one changed block as rows, what its cells read: unified, one
// row per line; side by side, one row per pair of facing lines.
//
// Unified roles: lineIndex, kind ("add", "del", "ctx", "hunk", "info"),
// text, oldNumber, newNumber (-1 when none) and highlights (the changed
// ranges of the text, [start, end) pairs). Side by side the same roles come
// twice, prefixed "left" and "right" (leftIndex, leftKind, ..., rightIndex,
// ...); an empty half has index -1 and no text.
//
// Another document or block changes the rows in place: the rows kept are
// updated and only the surplus is added or taken away, so the cells on
// screen are not made again.
class DiffLinesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a block's view model")

public:
    enum class Layout { unified, sideBySide };

    enum Role {
        IndexRole = Qt::UserRole,
        KindRole,
        TextRole,
        OldNumberRole,
        NewNumberRole,
        HighlightsRole,
        // the right half's roles, side by side
        RightIndexRole,
        RightKindRole,
        RightTextRole,
        RightOldNumberRole,
        RightNewNumberRole,
        RightHighlightsRole,
    };
    Q_ENUM(Role)

    // The line indexes a row shows; unified rows use only the left one.
    struct Row
    {
        int left = -1;
        int right = -1;
        bool operator==(const Row &) const = default;
    };

    explicit DiffLinesModel(Layout layout, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows one block of a document; no document or a block it lacks gives
    // no rows.
    void show(std::shared_ptr<const DiffDoc> doc, int block);

    Layout layout() const { return m_layout; }
    const QList<Row> &rows() const { return m_rows; }
    static QList<Row> rowsOf(const DiffDoc *doc, int block, Layout layout);

private:
    QVariant lineData(int line, int role) const;

    Layout m_layout;
    std::shared_ptr<const DiffDoc> m_doc;
    QList<Row> m_rows;
};
