#pragma once

// The rows of the diff card, one per display segment of the shown document:
// an unchanged line, a whole changed block, a fold of unchanged lines or a
// note. The list view makes delegates only for the rows on screen. Opening a
// fold replaces just that row by its lines; a new document replaces all.
//
// A whole-file document's one hunk header means nothing and has no row.

#include "DiffDoc/DiffDoc.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class DiffSegmentsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the diff card")

public:
    enum Role {
        SegmentIdRole = Qt::UserRole,
        KindRole,        // "line", "block", "fold", "note"
        IndexRole,       // line: line index; block: block index; fold: first hidden line; note: line index
        CountRole,       // fold: hidden lines
        PositionRole,    // the row's position, for the entrance cascade
        LineKindRole,    // line and note: "add", "del", "ctx", "hunk", "info"
        TextRole,        // line and note: the line's text
        OldNumberRole,   // line: old line number, -1 when none
        NewNumberRole,   // line: new line number, -1 when none
    };
    Q_ENUM(Role)

    explicit DiffSegmentsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Installs a document (all rows anew), or changes the open folds of the
    // same document (only the rows that differ).
    void setDocument(std::shared_ptr<const DiffDoc> doc, bool full, const QSet<int> &expanded);
    // Installs another version of the shown file (the whole file after the
    // step's own diff) over the rows already there: they change in place and
    // only the surplus is added or taken away, so the rows on screen are
    // updated rather than made again. Without rows it is setDocument.
    void replaceDocument(std::shared_ptr<const DiffDoc> doc, bool full, const QSet<int> &expanded);
    void setExpanded(const QSet<int> &expanded);
    void clear();

    // Every segment of the document, hidden notes included (the ruler
    // counts them).
    const QList<DiffSegment> &allSegments() const { return m_all; }
    const QList<DiffSegment> &rows() const { return m_rows; }
    // The row of a block's segment, or -1.
    Q_INVOKABLE int rowOfBlock(int block) const;
    // The row that shows a line (by its index), or -1 (hidden in a fold,
    // or no such row).
    int rowOfLine(int line) const;
    // The first hidden line of the fold that hides a line, if one does.
    std::optional<int> foldHolding(int line) const;

    static constexpr int context = 3;
    static constexpr int minFold = 4;

private:
    static QList<DiffSegment> shown(const QList<DiffSegment> &all, const DiffDoc *doc, bool full);

    std::shared_ptr<const DiffDoc> m_doc;
    bool m_full = false;
    QList<DiffSegment> m_all;
    QList<DiffSegment> m_rows;
};
