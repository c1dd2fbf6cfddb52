/*
 * Holds the full list of warnings and the part of it shown as rows. Every new list goes through
 * setWarnings, which replaces both in one model reset and then emits changed; header, symbol and
 * moreText are worked out from them on each read. The grade comes from the full list, the rows
 * from shownRows.
 */
#include "DeliveryWarningsModel.h"

#include <QVariantList>

DeliveryWarningsModel::DeliveryWarningsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

bool DeliveryWarningsModel::blocks(const QList<DeliveryWarning> &warnings)
{
    for (const DeliveryWarning &warning : warnings) {
        // The same two kinds that shownRows puts first: a kind that starts to block has to be
        // added in both, or the row limit could hide it.
        if (warning.kind == DeliveryWarning::Kind::secret || warning.kind == DeliveryWarning::Kind::envFile)
            return true;
    }
    return false;
}

QList<DeliveryWarning> DeliveryWarningsModel::shownRows(const QList<DeliveryWarning> &warnings)
{
    // A list cut to its first rows in the given order could leave out the
    // very finding that holds the delivery back: those come first, all of
    // them.
    QList<DeliveryWarning> rows;
    for (const DeliveryWarning &w : warnings) {
        if (w.kind == DeliveryWarning::Kind::secret)
            rows.append(w);
    }
    for (const DeliveryWarning &w : warnings) {
        if (w.kind == DeliveryWarning::Kind::envFile)
            rows.append(w);
    }
    for (const DeliveryWarning &w : warnings) {
        // Only the rest is limited. 5 blocking and 50 other warnings give 5 + 35 = 40 rows; 45
        // blocking ones give 45 rows and none of the rest.
        if (rows.size() >= maxRows)
            break;
        if (w.kind != DeliveryWarning::Kind::secret && w.kind != DeliveryWarning::Kind::envFile)
            rows.append(w);
    }
    return rows;
}

QString DeliveryWarningsModel::title(DeliveryWarning::Kind kind)
{
    switch (kind) {
    case DeliveryWarning::Kind::secret: return QStringLiteral("Parece um segredo");
    case DeliveryWarning::Kind::debug: return QStringLiteral("Sobrou depuração");
    case DeliveryWarning::Kind::bigFile: return QStringLiteral("Arquivo grande");
    case DeliveryWarning::Kind::envFile: return QStringLiteral("Arquivo de ambiente");
    }
    // For a value that is none of the kinds above.
    return QString();
}

QString DeliveryWarningsModel::location(const DeliveryWarning &warning)
{
    if (!warning.line)
        return warning.file;
    return warning.file + QLatin1Char(':') + QString::number(*warning.line);
}

void DeliveryWarningsModel::setWarningsValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QList<DeliveryWarning>>()) {
        setWarnings(value.value<QList<DeliveryWarning>>());
        return;
    }
    // Any other value is read as a list: entries of another type are dropped, and a value that
    // does not convert to a list clears the warnings.
    QList<DeliveryWarning> list;
    for (const QVariant &item : value.toList()) {
        if (item.metaType() == QMetaType::fromType<DeliveryWarning>())
            list.append(item.value<DeliveryWarning>());
    }
    setWarnings(list);
}

void DeliveryWarningsModel::setWarnings(const QList<DeliveryWarning> &warnings)
{
    // An equal list is ignored, since a reset makes views drop their rows and build them again.
    if (warnings == m_warnings)
        return;
    // Both lists change between begin and end, so a view that reads rows after the reset finds
    // them in step with the full list.
    beginResetModel();
    m_warnings = warnings;
    m_rows = shownRows(warnings);
    endResetModel();
    Q_EMIT changed();
}

QString DeliveryWarningsModel::header() const
{
    if (!shown())
        return QString();
    return blocksNow() ? QStringLiteral("Antes de levar, confira isto") : QStringLiteral("Vale um segundo olhar");
}

QString DeliveryWarningsModel::symbol() const
{
    if (!shown())
        return QString();
    return blocksNow() ? QStringLiteral("exclamationmark.shield.fill") : QStringLiteral("eye");
}

QString DeliveryWarningsModel::moreText() const
{
    // With 55 warnings and 40 rows, 15 are left out; the singular is for exactly one.
    const qsizetype left = m_warnings.size() - m_rows.size();
    if (left <= 0)
        return QString();
    return QStringLiteral("Mais ") + QString::number(left) + (left == 1 ? QStringLiteral(" aviso") : QStringLiteral(" avisos"));
}

int DeliveryWarningsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DeliveryWarningsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DeliveryWarning &w = m_rows.at(index.row());
    switch (role) {
    // Two tasks of a combined list can give equal ids: the position tells
    // their rows apart.
    case KeyRole: return w.id() + QLatin1Char('#') + QString::number(index.row());
    case TitleRole: return title(w.kind);
    case DetailRole: return w.detail;
    case LocationRole: return location(w);
    default: return {};
    }
}

QHash<int, QByteArray> DeliveryWarningsModel::roleNames() const
{
    return {{KeyRole, "key"}, {TitleRole, "title"}, {DetailRole, "detail"}, {LocationRole, "location"}};
}
