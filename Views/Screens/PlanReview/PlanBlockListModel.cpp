/*
 * Feeds a plan to a QML list: setPlan parses the whole text into blocks, and data answers from
 * those stored blocks. Inline markup is made on request, not kept with the rows.
 */
#include "PlanBlockListModel.h"

#include "PlanInline.h"

QString PlanBlockListModel::kindName(PlanMarkdown::Block::Kind kind)
{
    using Kind = PlanMarkdown::Block::Kind;
    switch (kind) {
    case Kind::heading: return QStringLiteral("heading");
    case Kind::bullet: return QStringLiteral("bullet");
    case Kind::numbered: return QStringLiteral("numbered");
    case Kind::text: return QStringLiteral("text");
    case Kind::code: return QStringLiteral("code");
    // A gap shares the final return, which also covers a value outside the enum.
    case Kind::gap: break;
    }
    return QStringLiteral("gap");
}

void PlanBlockListModel::setPlan(const QString &plan)
{
    // Without this exit an unchanged plan would reset the model, and the view would rebuild its
    // delegates.
    if (plan == m_plan)
        return;
    // The rows may change only between the begin and end calls, or the views would read a stale
    // count.
    beginResetModel();
    m_plan = plan;
    m_rows = PlanMarkdown::blocks(plan);
    endResetModel();
}

int PlanBlockListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PlanBlockListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PlanMarkdown::Block &block = m_rows.at(index.row());
    using Kind = PlanMarkdown::Block::Kind;
    switch (role) {
    case KindRole: return kindName(block.kind);
    case Qt::DisplayRole:
    case TextRole: return block.text;
    case MarkupRole:
        // Code is shown as written, never read as Markdown.
        return block.kind == Kind::code || block.kind == Kind::gap ? QString() : PlanInline::markup(block.text);
    case NumberRole: return block.number;
    case LevelRole: return block.level;
    // With 14 points per level, a block at level 2 moves right by 28.
    case IndentRole: return block.level * indentPerLevel;
    default: return {};
    }
}

QHash<int, QByteArray> PlanBlockListModel::roleNames() const
{
    return {{KindRole, "kind"},     {TextRole, "text"},   {MarkupRole, "markup"},
            {NumberRole, "number"}, {LevelRole, "level"}, {IndentRole, "indent"}};
}
