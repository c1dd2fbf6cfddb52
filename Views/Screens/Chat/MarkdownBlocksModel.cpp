#include "PlanBlocksModel.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

QString kindName(MarkdownBlock::Kind kind)
{
    switch (kind) {
    case MarkdownBlock::Kind::paragraph: return QStringLiteral("paragraph");
    case MarkdownBlock::Kind::heading: return QStringLiteral("heading");
    case MarkdownBlock::Kind::bullet: return QStringLiteral("bullet");
    case MarkdownBlock::Kind::quote: return QStringLiteral("quote");
    case MarkdownBlock::Kind::code: return QStringLiteral("code");
    case MarkdownBlock::Kind::rule: return QStringLiteral("rule");
    }
    return QStringLiteral("paragraph");
}

} // namespace

PlanBlocksModel::PlanBlocksModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void PlanBlocksModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    // A new version of the plan is a new text: the view cross-fades it.
    beginResetModel();
    m_text = text;
    m_blocks = MarkdownLite::blocks(text);
    endResetModel();
    Q_EMIT textChanged();
}

void PlanBlocksModel::setLinkColor(const QString &color)
{
    if (color == m_linkColor)
        return;
    m_linkColor = color;
    Q_EMIT linkColorChanged();
    if (!m_blocks.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_blocks.size()) - 1), {HtmlRole});
}

int PlanBlocksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_blocks.size());
}

QVariant PlanBlocksModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MarkdownBlock &block = m_blocks.at(index.row());
    switch (role) {
    case BlockKindRole: return kindName(block.kind);
    case HtmlRole:
        // Code keeps its characters; every other block is styled from
        // escaped pieces only.
        if (block.kind == MarkdownBlock::Kind::code || block.kind == MarkdownBlock::Kind::rule)
            return QString();
        return MarkdownLite::inlineHtml(block.text, {}, m_linkColor);
    case TextRole: return block.text;
    case LevelRole: return block.level;
    case MarkerRole: return block.marker;
    case DepthRole: return block.depth;
    default: return {};
    }
}

QHash<int, QByteArray> PlanBlocksModel::roleNames() const
{
    return {{BlockKindRole, "blockKind"}, {HtmlRole, "html"},     {TextRole, "text"},
            {LevelRole, "level"},         {MarkerRole, "marker"}, {DepthRole, "depth"}};
}

bool PlanBlocksModel::openLink(const QString &address) const
{
    if (!MarkdownLite::isOpenableLink(address))
        return false;
    return QDesktopServices::openUrl(QUrl(address));
}
