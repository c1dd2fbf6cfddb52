#pragma once

// The accessibility check of a browser page: one script run in the page
// that looks for common faults (no language or title, pictures without
// alternative text, unnamed buttons and links, unlabelled fields, skipped
// heading levels, repeated ids, a positive tab order, text of low contrast)
// and gives them back as findings, and the text an agent reads of them.
// Keeps no state: whoever runs it decides where the findings go.
//
// The page is untrusted: its answer is checked record by record, and its
// texts are cut to the lengths below before anything shows or sends them.

#include "Browser/BrowserPage.h"
#include "Browser/BrowserRecords.h"
#include "Browser/PageAudits.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

class BrowserTab;

namespace A11yAudit {

// The script stops adding findings at this many.
inline constexpr int maxIssues = 80;
// The most of a finding's message and selector kept (UTF-16 code units).
inline constexpr int maxMessage = 1000;
inline constexpr int maxSelector = 2000;
// How long a page may take to answer.
inline constexpr int timeoutMs = 30000;
// The findings the summary names.
inline constexpr int summaryLines = 30;

// The body of the async function run in the page (no arguments); it
// returns a list of {rule, severity, selector, message}.
QString script();

// The findings of a script's end, in the page's order, each with a new id;
// none when the script failed or did not give a list of records (a list
// longer than maxIssues is not one the script gives either).
std::optional<QList<A11yIssue>> issues(const PageScriptResult &result);

// Runs the check in the tab's page (none when the tab is gone, the page did
// not answer in time, or answered with something else).
QCoro::Task<std::optional<QList<A11yIssue>>> run(QPointer<BrowserTab> tab);

// One line per finding, the first summaryLines of them: "[severity]
// message", then " (selector)" when there is one; lines joined by a line
// feed. "Nenhum problema de acessibilidade encontrado." for none.
QString summary(const QList<A11yIssue> &issues);

} // namespace A11yAudit

// The check as the browser's commands reach it.
class A11yAudits final : public PageAudits
{
public:
    QCoro::Task<std::optional<QList<A11yIssue>>> audit(QPointer<BrowserTab> tab) override;
    QString summary(const QList<A11yIssue> &issues) const override;
};
