/*
 * Mirrors the accessibility findings held by a browser tab as list rows, and drives the check, the
 * sending and the closing around them. The tab owns the result: check() and close() write to the
 * tab, and its a11yChanged signal brings reload(), which copies the list into m_issues. No list,
 * an empty list and a page that gave no answer are separate states, told apart by m_issues and
 * m_noAnswer. m_generation ties a running check to the page it began on, so that a late answer is
 * dropped.
 */
#include "A11yPanelModel.h"

#include "Browser/BrowserNotes.h"
#include "Browser/BrowserTab.h"
#include "Browser/PageAudits.h"
#include "BrowserTools/A11yAudit.h"
#include "Foundation/IdText.h"

#include <QCoroTask>

#include <algorithm>
#include <functional>

namespace {

// The parameters are taken by value because the coroutine can outlive the caller's statement, and
// a reference could dangle after the first suspension. `done` runs whether the send gave true or
// false.
QCoro::Task<void> sendFindings(QPointer<A11yPanelModel> model, QPointer<BrowserTab> tab, QUuid task, QString request,
                               std::function<void()> done)
{
    QCoro::Task<bool> sending = BrowserNotes::current().sendBrowserContext(tab, task, std::move(request), false);
    co_await std::move(sending);
    // The callback uses the model without checking it, so it may run only while the model still
    // exists.
    if (model)
        done();
}

QCoro::Task<void> runCheck(QPointer<BrowserTab> tab, std::function<void(std::optional<QList<A11yIssue>>)> done)
{
    QCoro::Task<std::optional<QList<A11yIssue>>> checking = PageAudits::current().audit(tab);
    std::optional<QList<A11yIssue>> found = co_await std::move(checking);
    done(std::move(found));
}

} // namespace

A11yPanelModel::A11yPanelModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int A11yPanelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant A11yPanelModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // A valid index means rowCount() was above zero, so m_issues holds a list here.
    const A11yIssue &issue = m_issues->at(index.row());
    switch (role) {
    case MessageRole:
        return issue.message;
    case SelectorRole:
        return issue.selector;
    case ErrorRole:
        return issue.isError();
    case SymbolRole:
        return issue.isError() ? QStringLiteral("xmark.octagon.fill") : QStringLiteral("exclamationmark.triangle.fill");
    case RuleRole:
        return issue.rule;
    default:
        return {};
    }
}

QHash<int, QByteArray> A11yPanelModel::roleNames() const
{
    return {{MessageRole, "message"},
            {SelectorRole, "selector"},
            {ErrorRole, "error"},
            {SymbolRole, "symbol"},
            {RuleRole, "rule"}};
}

BrowserTab *A11yPanelModel::tab() const
{
    return m_tab.data();
}

QObject *A11yPanelModel::tabObject() const
{
    return m_tab.data();
}

void A11yPanelModel::setTab(QObject *object)
{
    // An object of another type casts to null, and the panel is then left without a tab.
    BrowserTab *tab = qobject_cast<BrowserTab *>(object);
    if (tab == m_tab)
        return;
    if (m_tab)
        disconnect(m_tab, nullptr, this, nullptr);
    m_tab = tab;
    ++m_generation;
    m_noAnswer = false;
    if (m_tab) {
        connect(m_tab, &BrowserTab::a11yChanged, this, &A11yPanelModel::reload);
        // Another page: a check's silence was about the page before.
        connect(m_tab, &BrowserTab::urlChanged, this, [this] {
            ++m_generation;
            setNoAnswer(false);
        });
        // QPointer is cleared before destroyed is emitted, so reload() finds no tab and empties
        // the rows.
        connect(m_tab, &QObject::destroyed, this, &A11yPanelModel::reload);
    }
    reload();
    Q_EMIT tabChanged();
}

void A11yPanelModel::setTaskId(const QString &id)
{
    if (id == m_taskId)
        return;
    m_taskId = id;
    m_task = IdText::from(id);
    Q_EMIT taskIdChanged();
    // canSend depends on m_task and is announced by this signal.
    Q_EMIT changed();
}

void A11yPanelModel::reload()
{
    beginResetModel();
    m_issues.reset();
    if (m_tab)
        m_issues = m_tab->a11y();
    // Even an empty list is an answer, so the mark of silence goes.
    if (m_issues)
        m_noAnswer = false;
    endResetModel();
    Q_EMIT changed();
}

int A11yPanelModel::errorCount() const
{
    if (!m_issues)
        return 0;
    return int(std::count_if(m_issues->cbegin(), m_issues->cend(), [](const A11yIssue &i) { return i.isError(); }));
}

QString A11yPanelModel::countText() const
{
    // Without an answer the count is 0 too, and "nenhum problema" would claim a result nobody has.
    if (m_noAnswer && !m_issues)
        return QString();
    return countText(count(), errorCount());
}

QString A11yPanelModel::countText(int count, int errors)
{
    if (count == 0)
        return QStringLiteral("nenhum problema");
    QString text = QString::number(count) + QStringLiteral(" problema") + (count == 1 ? QString() : QStringLiteral("s"));
    if (errors >= 1)
        text += QStringLiteral(" · ") + QString::number(errors) + QStringLiteral(" erro")
            + (errors == 1 ? QString() : QStringLiteral("s"));
    return text;
}

QString A11yPanelModel::tone() const
{
    if (count() == 0)
        return QStringLiteral("ok");
    return errorCount() > 0 ? QStringLiteral("error") : QStringLiteral("warning");
}

bool A11yPanelModel::canSend() const
{
    return count() > 0 && !m_task.isNull() && m_tab;
}

QString A11yPanelModel::note() const
{
    if (count() > 0)
        return QString();
    if (m_noAnswer && !m_issues)
        return PageAudits::noAnswerText();
    return QStringLiteral("Nada encontrado: imagens, nomes de botões, rótulos, contraste e títulos parecem ok.");
}

QString A11yPanelModel::request(const QList<A11yIssue> &issues)
{
    return QStringLiteral("Corrija estes problemas de acessibilidade da página:\n") + A11yAudit::summary(issues);
}

void A11yPanelModel::check()
{
    if (!m_tab)
        return;
    // If this check takes number 5, a page move or a second check makes it 6, and the answer still
    // carrying 5 is ignored.
    const quint64 generation = ++m_generation;
    QPointer<A11yPanelModel> self(this);
    QPointer<BrowserTab> tab = m_tab;
    runCheck(tab, [self, tab, generation](std::optional<QList<A11yIssue>> found) {
        if (!self || !tab || self->m_tab != tab || self->m_generation != generation)
            return;
        if (found) {
            tab->setA11y(std::move(*found));
            self->setNoAnswer(false);
        } else {
            // The old list goes first, since note() and countText() speak of silence only while
            // m_issues holds nothing.
            tab->setA11y(std::nullopt);
            self->setNoAnswer(true);
        }
    });
}

void A11yPanelModel::send()
{
    if (!canSend() || m_sending)
        return;
    // A QCoro task starts running at the call, so `done` may come before sendFindings() returns;
    // setting the flag after it could leave the flag on.
    setSending(true);
    QPointer<A11yPanelModel> self(this);
    sendFindings(self, m_tab, m_task, request(*m_issues), [self] { self->setSending(false); });
}

void A11yPanelModel::close()
{
    // Sets aside a check still running, whose answer would otherwise open the panel again.
    ++m_generation;
    setNoAnswer(false);
    if (m_tab && m_tab->a11y())
        m_tab->setA11y(std::nullopt);
}

void A11yPanelModel::setNoAnswer(bool on)
{
    if (m_noAnswer == on)
        return;
    m_noAnswer = on;
    Q_EMIT changed();
}

void A11yPanelModel::setSending(bool on)
{
    if (m_sending == on)
        return;
    m_sending = on;
    Q_EMIT sendingChanged();
}
