#pragma once

// The accessibility check of a page, as the browser's commands and screens
// reach it. The browser tools install it; until then no check runs and every
// page counts as not answering.

#include "Browser/BrowserRecords.h"
#include "Foundation/InstalledService.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

class BrowserTab;

class PageAudits : public InstalledService<PageAudits>
{
public:
    ~PageAudits() override;
    static PageAudits &fallback();

    // Runs the check in the tab's page: its findings (possibly none), or
    // none when the page did not answer or answered with something else.
    // Stores nothing: the caller decides where the findings go.
    virtual QCoro::Task<std::optional<QList<A11yIssue>>> audit(QPointer<BrowserTab> tab) = 0;
    // What is said wherever a check got no answer from the page.
    static QString noAnswerText() { return QStringLiteral("A página não respondeu."); }
    // The findings as the text an agent reads.
    virtual QString summary(const QList<A11yIssue> &issues) const = 0;
};
