/*
 * Loads a repository's issues once and keeps two lists: all that were loaded, and those that pass
 * the filter. load() starts a coroutine that ends in finish(), which stores the result; finish()
 * and setFilter() both go through refilter() to rebuild the shown list and the rows. Row numbers
 * given to issueAt() and pick() index the shown list, so it must stay in step with the rows.
 */
#include "IssuesSheetModel.h"

#include "Model/TextRules.h"

#include <QPointer>
#include <QSet>

namespace {

QString searchText(const GitHub::Issue &issue)
{
    // Issue 12 titled "Fix login" with the label "bug" gives "12 Fix login bug", so a filter may
    // run across the title and a label.
    return QString::number(issue.number) + QLatin1Char(' ') + issue.title + QLatin1Char(' ')
        + issue.labels.join(QLatin1Char(' '));
}

// Both arguments are taken by value because the coroutine goes on after load() has returned; the
// guarded pointer turns null if the model is destroyed during the wait.
QCoro::Task<void> loadInto(QPointer<IssuesSheetModel> model, QString repo)
{
    const GitHub::Listing listing = co_await GitHub::listIssues(repo);
    // A sheet closed meanwhile has nothing left to show it in.
    if (model)
        model->finish(listing.issues, listing.error.value_or(QString()));
}

} // namespace

IssuesSheetModel::IssuesSheetModel(QObject *parent)
    : KeyedRowsModel({"number", "numberText", "title", "labelsText"}, parent)
{
}

void IssuesSheetModel::setRepo(const QString &repo)
{
    if (repo == m_repo)
        return;
    m_repo = repo;
    Q_EMIT repoChanged();
}

void IssuesSheetModel::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
    refilter();
}

bool IssuesSheetModel::emptyShown() const
{
    // Also true when issues were loaded but the filter matches none of them.
    return !m_loading && m_error.isEmpty() && m_shown.isEmpty();
}

bool IssuesSheetModel::matches(const GitHub::Issue &issue, const QString &filter)
{
    if (filter.isEmpty())
        return true;
    return TextRules::folded(searchText(issue)).contains(TextRules::folded(filter));
}

void IssuesSheetModel::load()
{
    if (m_started)
        return;
    m_started = true;
    // The repository is copied here, so a later setRepo() does not affect the running load.
    loadInto(QPointer<IssuesSheetModel>(this), m_repo);
}

void IssuesSheetModel::finish(const QList<GitHub::Issue> &issues, const QString &error)
{
    // Set here as well, so that load() does nothing after a direct call to finish().
    m_started = true;
    m_loading = false;
    m_error = error;
    m_issues = error.isEmpty() ? issues : QList<GitHub::Issue>();
    refilter();
    // Needed besides the signal in refilter(), which compares emptiness after loading and error
    // have already changed and so can stay silent, as with an empty result.
    Q_EMIT stateChanged();
}

GitHub::Issue IssuesSheetModel::issueAt(int row) const
{
    return row >= 0 && row < m_shown.size() ? m_shown.at(row) : GitHub::Issue();
}

void IssuesSheetModel::pick(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    // A copy, because a receiver of the signal may change the filter, which clears the shown list.
    const GitHub::Issue issue = m_shown.at(row);
    Q_EMIT picked(issue.number, issue.title, issue.url, issue.body);
}

void IssuesSheetModel::refilter()
{
    const bool wasEmpty = emptyShown();
    m_shown.clear();
    QList<KeyedRowsModel::Row> rows;
    QSet<qint64> seen;
    for (const GitHub::Issue &issue : std::as_const(m_issues)) {
        // A number is an issue's identity: a repeated one is shown once.
        if (seen.contains(issue.number) || !matches(issue, m_filter))
            continue;
        seen.insert(issue.number);
        m_shown.append(issue);
        // The values must keep the order of the roles given in the constructor.
        rows.append({KeyedRowsModel::keyOf(QString::number(issue.number)),
                     {issue.number, QStringLiteral("#") + QString::number(issue.number), issue.title,
                      issue.labels.join(QStringLiteral(" · "))}});
    }
    setRows(rows);
    if (emptyShown() != wasEmpty)
        Q_EMIT stateChanged();
}
