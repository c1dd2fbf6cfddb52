/*
 * Lists the four compose modes for a view from one constant table. The rows never change, so no
 * change signal is ever sent.
 */
#include "ComposeModeListModel.h"

const QList<ComposeModeListModel::Mode> &ComposeModeListModel::modes()
{
    // The values and their order repeat ComposeModes::raw() and all(), so a mode added or renamed
    // there has to change here too.
    static const QList<Mode> all{
        {QStringLiteral("maestro"), QStringLiteral("Maestro"), QStringLiteral("wand.and.stars")},
        {QStringLiteral("single"), QStringLiteral("Um agente"), QStringLiteral("person")},
        {QStringLiteral("race"), QStringLiteral("Disputa"), QStringLiteral("flag.2.crossed")},
        {QStringLiteral("team"), QStringLiteral("Equipe"), QStringLiteral("person.3.sequence")},
    };
    return all;
}

int ComposeModeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(modes().size());
}

QVariant ComposeModeListModel::data(const QModelIndex &index, int role) const
{
    // Refuses a row outside the table or an index with a parent before the row is used as a
    // subscript.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Mode &mode = modes()[index.row()];
    switch (Role(role)) {
    case ValueRole:
        return mode.value;
    case TitleRole:
        return mode.title;
    case SymbolRole:
        return mode.symbol;
    }
    return {};
}

QHash<int, QByteArray> ComposeModeListModel::roleNames() const
{
    return {{ValueRole, "value"}, {TitleRole, "title"}, {SymbolRole, "symbol"}};
}
