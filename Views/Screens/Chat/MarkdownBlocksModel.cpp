/*
 * Parses a Markdown text into blocks and serves them as rows. The blocks are kept, while their
 * HTML is made anew at each data() call from the two current colours. So a new text resets the
 * model, and a new colour needs no parsing, just a dataChanged for the HTML role.
 */
#include "MarkdownBlocksModel.h"

#include <QDesktopServices>
#include <QUrl>

MarkdownBlocksModel::MarkdownBlocksModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void MarkdownBlocksModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    // A new text is a new list: the plan cross-fades its versions.
    beginResetModel();
    m_text = text;
    m_blocks = MarkdownLite::blocks(text);
    endResetModel();
    Q_EMIT textChanged();
}

void MarkdownBlocksModel::setLinkColor(const QString &color)
{
    if (color == m_linkColor)
        return;
    m_linkColor = color;
    Q_EMIT linkColorChanged();
    restyle();
}

void MarkdownBlocksModel::setLineColor(const QString &color)
{
    if (color == m_lineColor)
        return;
    m_lineColor = color;
    Q_EMIT lineColorChanged();
    restyle();
}

void MarkdownBlocksModel::restyle()
{
    // An empty list has no first or last row to name, so nothing is sent; blocks set later pick up
    // the colours when their HTML is read.
    if (!m_blocks.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_blocks.size()) - 1), {HtmlRole});
}

int MarkdownBlocksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_blocks.size());
}

QVariant MarkdownBlocksModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MarkdownBlock &block = m_blocks.at(index.row());
    switch (role) {
    case BlockKindRole: return block.kindName();
    case HtmlRole: return MarkdownLite::blockHtml(block, m_linkColor, m_lineColor);
    case TextRole: return block.text;
    case LevelRole: return block.level;
    case MarkerRole: return block.marker;
    case DepthRole: return block.depth;
    default: return {};
    }
}

QHash<int, QByteArray> MarkdownBlocksModel::roleNames() const
{
    return {{BlockKindRole, "blockKind"}, {HtmlRole, "html"},     {TextRole, "text"},
            {LevelRole, "level"},         {MarkerRole, "marker"}, {DepthRole, "depth"}};
}

bool MarkdownBlocksModel::openLink(const QString &address) const
{
    // The text comes from an agent, so the address is checked before the desktop sees it.
    // StrictMode then makes QUrl reject a malformed address rather than mend it.
    if (!MarkdownLite::isOpenableLink(address))
        return false;
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}
