/*
 * Presents the resolver's files, and the conflicts of the file shown, as two flat lists for the
 * views. Both models read the file list and the current row through pointers, so the resolver
 * changes its state first and then calls reset() or rowChanged(). The cards also keep a copy of
 * the current file's conflict pieces, renewed only by reset(), while the choices are read live.
 * The two name functions carry choices to and from the text the views use.
 */
#include "ConflictListModels.h"

QString choiceName(const std::optional<Conflicts::Choice> &choice)
{
    if (!choice)
        return {};
    switch (*choice) {
    case Conflicts::Choice::ours:
        return QStringLiteral("ours");
    case Conflicts::Choice::theirs:
        return QStringLiteral("theirs");
    case Conflicts::Choice::both:
        return QStringLiteral("both");
    }
    // Reached only by a value outside the enumerators. Having no default lets the compiler warn
    // when a new one is not handled above.
    return {};
}

std::optional<Conflicts::Choice> choiceFromName(const QString &name)
{
    if (name == QLatin1String("ours"))
        return Conflicts::Choice::ours;
    if (name == QLatin1String("theirs"))
        return Conflicts::Choice::theirs;
    if (name == QLatin1String("both"))
        return Conflicts::Choice::both;
    // The empty text that choiceName() gives for an open choice also ends here, as does a name in
    // other letter case.
    return std::nullopt;
}

// The list and the row number are not copied: both must outlive the model.
ConflictFilesModel::ConflictFilesModel(const QList<ConflictFile> *files, const int *current, QObject *parent)
    : QAbstractListModel(parent)
    , m_files(files)
    , m_current(current)
{
}

int ConflictFilesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files->size());
}

QVariant ConflictFilesModel::data(const QModelIndex &index, int role) const
{
    // at() below needs a row in range, so an index that is invalid, foreign or out of range is
    // answered with an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ConflictFile &file = m_files->at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case PathRole:
        return file.path;
    case NameRole:
        return file.path.section(QLatin1Char('/'), -1);
    case DoneRole:
        return file.done();
    case CurrentRole:
        return index.row() == *m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> ConflictFilesModel::roleNames() const
{
    return {{PathRole, "path"}, {NameRole, "name"}, {DoneRole, "done"}, {CurrentRole, "current"}};
}

// There are no rows of its own to rebuild. The pair of calls makes the views drop what they hold
// and ask again, which is needed whenever the number of files changes.
void ConflictFilesModel::reset()
{
    beginResetModel();
    endResetModel();
}

void ConflictFilesModel::rowChanged(int row)
{
    // Row -1 arrives here when no file was current before, and is skipped.
    if (row >= 0 && row < rowCount())
        Q_EMIT dataChanged(index(row), index(row));
}

ConflictCardsModel::ConflictCardsModel(const QList<ConflictFile> *files, const int *current, QObject *parent)
    : QAbstractListModel(parent)
    , m_files(files)
    , m_current(current)
{
}

// Gives null both when no file is current and when the current one is taken whole, so in either
// case there are no cards.
const ConflictFile *ConflictCardsModel::file() const
{
    if (*m_current < 0 || *m_current >= m_files->size())
        return nullptr;
    const ConflictFile &f = m_files->at(*m_current);
    return f.whole ? nullptr : &f;
}

// The pieces are copied so that the row count holds still between resets, even after the resolver
// has replaced its files.
void ConflictCardsModel::cache()
{
    const ConflictFile *f = file();
    m_conflicts = f ? f->conflicts() : QList<Conflicts::Piece>();
}

int ConflictCardsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_conflicts.size());
}

QVariant ConflictCardsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ConflictFile *f = file();
    const Conflicts::Piece &piece = m_conflicts.at(index.row());
    // The cached cards can outlast the file they came from for a moment, between the resolver
    // changing its state and calling reset(). The choice then reads as open instead of going out
    // of range.
    const std::optional<Conflicts::Choice> choice =
        f && index.row() < f->choices.size() ? f->choices.at(index.row()) : std::nullopt;
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return QStringLiteral("Trecho %1").arg(index.row() + 1);
    case OursRole:
        return ConflictFiles::shownSide(piece.ours);
    case TheirsRole:
        return ConflictFiles::shownSide(piece.theirs);
    case OursChosenRole:
        // "both" marks the two sides as chosen, so a card can have both lit at once.
        return choice == Conflicts::Choice::ours || choice == Conflicts::Choice::both;
    case TheirsChosenRole:
        return choice == Conflicts::Choice::theirs || choice == Conflicts::Choice::both;
    case ChoiceRole:
        return choiceName(choice);
    default:
        return {};
    }
}

QHash<int, QByteArray> ConflictCardsModel::roleNames() const
{
    return {{TitleRole, "title"},
            {OursRole, "ours"},
            {TheirsRole, "theirs"},
            {OursChosenRole, "oursChosen"},
            {TheirsChosenRole, "theirsChosen"},
            {ChoiceRole, "choice"}};
}

void ConflictCardsModel::reset()
{
    beginResetModel();
    // The row count comes from this cache, so it may change only between the begin and end calls.
    cache();
    endResetModel();
}

void ConflictCardsModel::rowChanged(int row)
{
    if (row >= 0 && row < rowCount())
        Q_EMIT dataChanged(index(row), index(row));
}
