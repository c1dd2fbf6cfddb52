/*
 * Holds the three list models behind the panel: decisions, tasks and plan accounts. They take rows
 * whose wording TrayPanelModel has already settled; sync() passes a new list to syncRows() with
 * the row's id as key, and data() maps each role to a field. Little is decided here beyond
 * handling missing values: NaN counts as equal to NaN, usage lines that do not exist read as
 * default ones, and numbers from QML that are not finite are replaced.
 */
#include "TrayRowsModels.h"

#include "Tray/PanelRules.h"

#include <cmath>

namespace {

// NaN marks a missing value and never equals itself, so a plain comparison would report a line
// without readings as changed every time. NaN with NaN is the same here, NaN with 0.5 is not.
bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

// Compares field by field; a field added to Line has to be added here as well, or a change in it
// alone goes unnoticed.
bool TrayUsageRow::Line::operator==(const Line &o) const
{
    return title == o.title && sameNumber(used, o.used) && sameNumber(marker, o.marker)
        && percent == o.percent && high == o.high && reset == o.reset;
}

int TrayDecisionsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TrayDecisionsModel::data(const QModelIndex &index, int role) const
{
    // Comes before at(), which requires an index within the list.
    if (!isRow(index))
        return {};
    const TrayDecisionRow &r = m_rows.at(index.row());
    switch (role) {
    // Ids leave as text; TrayPanelModel::answer() takes text as well and parses it back into a
    // UUID.
    case IdRole: return idText(r.id);
    case TaskIdRole: return r.taskID;
    case HasTaskRole: return r.hasTask;
    case AgentRole: return r.agent;
    case TitleRole: return r.title;
    case QuestionRole: return r.question;
    case DetailRole: return r.detail;
    case DenyRole: return r.deny;
    case ApproveRole: return r.approve;
    case KeyedRole: return r.keyed;
    case DenyKeysRole: return r.denyKeys;
    case ApproveKeysRole: return r.approveKeys;
    default: return {};
    }
}

QHash<int, QByteArray> TrayDecisionsModel::roleNames() const
{
    // Delegates find values by these names, and some differ from the fields: deny is "denyWord"
    // and approve is "approveWord". Renaming one means changing the QML that reads it.
    return {{IdRole, "decisionId"},   {TaskIdRole, "taskId"},     {HasTaskRole, "hasTask"},
            {AgentRole, "agent"},     {TitleRole, "title"},       {QuestionRole, "question"},
            {DetailRole, "detail"},   {DenyRole, "denyWord"},     {ApproveRole, "approveWord"},
            {KeyedRole, "keyed"},     {DenyKeysRole, "denyKeys"}, {ApproveKeysRole, "approveKeys"}};
}

void TrayDecisionsModel::sync(const QList<TrayDecisionRow> &rows)
{
    // The decision's id identifies a row across refreshes, whatever happens to its texts or
    // position.
    syncRows(m_rows, rows, [](const TrayDecisionRow &r) { return r.id; });
}

int TrayTasksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TrayTasksModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const TrayTaskRow &r = m_rows.at(index.row());
    switch (role) {
    case IdRole: return idText(r.id);
    case TitleRole: return r.title;
    case StripeRole: return r.stripe;
    case MetaRole: return r.meta;
    case HelpRole: return r.help;
    case HasTodosRole: return r.hasTodos;
    case TodoDoneRole: return double(r.todoDone);
    case TodoTotalRole: return double(r.todoTotal);
    case TodoTextRole: return r.todoText;
    case TodoHelpRole: return r.todoHelp;
    case StatusRole: return r.status;
    case ClosedNoteRole: return r.closedNote;
    case ReopenNameRole: return r.reopenName;
    default: return {};
    }
}

QHash<int, QByteArray> TrayTasksModel::roleNames() const
{
    return {{IdRole, "taskId"},         {TitleRole, "title"},         {StripeRole, "stripe"},
            {MetaRole, "meta"},         {HelpRole, "help"},           {HasTodosRole, "hasTodos"},
            {TodoDoneRole, "todoDone"}, {TodoTotalRole, "todoTotal"}, {TodoTextRole, "todoText"},
            {TodoHelpRole, "todoHelp"}, {StatusRole, "status"},       {ClosedNoteRole, "closedNote"},
            {ReopenNameRole, "reopenName"}};
}

double TrayTasksModel::todoFill(double done, double total, double width, double height) const
{
    // Converting NaN or infinity to an integer is undefined in C++, and QML passes NaN for an
    // undefined value. Such input is treated as 0 of 0, with the width and height still handed on.
    if (!std::isfinite(done) || !std::isfinite(total))
        return PanelRules::todoFill(0, 0, width, height);
    // The conversion drops any fraction: 2.9 done counts as 2.
    return PanelRules::todoFill(qint64(done), qint64(total), width, height);
}

void TrayTasksModel::sync(const QList<TrayTaskRow> &rows)
{
    syncRows(m_rows, rows, [](const TrayTaskRow &r) { return r.id; });
}

int TrayUsageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TrayUsageModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const TrayUsageRow &r = m_rows.at(index.row());
    // Returns a copy, or a default Line when the account has fewer lines. With one line, the
    // "first" roles read it and the "second" roles read the default; lineCount tells which are
    // real.
    const auto line = [&](int at) { return at < r.lines.size() ? r.lines.at(at) : TrayUsageRow::Line(); };
    switch (role) {
    case IdRole: return idText(r.id);
    case KindRole: return r.kind;
    case NameRole: return r.name;
    case PlanRole: return r.plan;
    case HelpRole: return r.help;
    // Counts all lines, although only the first two have roles of their own.
    case LineCountRole: return int(r.lines.size());
    // Filled only when the account has no lines at all, so a delegate can show it in their place.
    case EmptyRole: return r.lines.isEmpty() ? PanelRules::noReading() : QString();
    case FirstTitleRole: return line(0).title;
    // May be NaN when the line has no reading; the marker roles work the same way, so QML has to
    // test for it before drawing.
    case FirstUsedRole: return line(0).used;
    case FirstMarkerRole: return line(0).marker;
    case FirstPercentRole: return line(0).percent;
    case FirstHighRole: return line(0).high;
    case FirstResetRole: return line(0).reset;
    case SecondTitleRole: return line(1).title;
    case SecondUsedRole: return line(1).used;
    case SecondMarkerRole: return line(1).marker;
    case SecondPercentRole: return line(1).percent;
    case SecondHighRole: return line(1).high;
    case SecondResetRole: return line(1).reset;
    default: return {};
    }
}

QHash<int, QByteArray> TrayUsageModel::roleNames() const
{
    // Each line's fields are spread over flat names such as "firstUsed" and "secondUsed", so a
    // delegate reads them as plain roles without a nested model.
    return {{IdRole, "profileId"},
            {KindRole, "kind"},
            {NameRole, "name"},
            {PlanRole, "plan"},
            {HelpRole, "help"},
            {LineCountRole, "lineCount"},
            {EmptyRole, "emptyText"},
            {FirstTitleRole, "firstTitle"},
            {FirstUsedRole, "firstUsed"},
            {FirstMarkerRole, "firstMarker"},
            {FirstPercentRole, "firstPercent"},
            {FirstHighRole, "firstHigh"},
            {FirstResetRole, "firstReset"},
            {SecondTitleRole, "secondTitle"},
            {SecondUsedRole, "secondUsed"},
            {SecondMarkerRole, "secondMarker"},
            {SecondPercentRole, "secondPercent"},
            {SecondHighRole, "secondHigh"},
            {SecondResetRole, "secondReset"}};
}

void TrayUsageModel::sync(const QList<TrayUsageRow> &rows)
{
    // Keyed by the profile's id, so a renamed account or a new plan still belongs to the same row.
    syncRows(m_rows, rows, [](const TrayUsageRow &r) { return r.id; });
}
