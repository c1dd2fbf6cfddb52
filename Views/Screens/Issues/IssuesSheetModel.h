#pragma once

// The issues sheet's logic: loads the open GitHub issues of one repository
// off the GUI thread, narrows them to the filter, and hands the chosen one
// back. One model serves one opening of the sheet: it starts loading, with
// no issues, an empty filter and no error, and loads once.
//
// Roles: number, numberText ("#12"), title, labelsText (names joined by
// " · "; empty without labels).

#include "Home/KeyedRowsModel.h"

#include "Delivery/IssueImport.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class IssuesSheetModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    // The checkout folder whose issues are listed.
    Q_PROPERTY(QString repo READ repo WRITE setRepo NOTIFY repoChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The failed load's text; empty when it did not fail.
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    // "Nenhuma issue aberta." shows: nothing to list, loaded, no error.
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY stateChanged)

public:
    explicit IssuesSheetModel(QObject *parent = nullptr);

    QString repo() const { return m_repo; }
    void setRepo(const QString &repo);
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    bool loading() const { return m_loading; }
    QString error() const { return m_error; }
    bool emptyShown() const;

    // Whether an issue shows under a filter: the filter (as typed) is in
    // "<number> <title> <labels>", both folded alike (case and accents
    // ignored). An empty filter shows every issue.
    static bool matches(const GitHub::Issue &issue, const QString &filter);

    // Starts the one load of this opening; later calls do nothing.
    Q_INVOKABLE void load();
    // Ends loading with these issues or this error (the load's own end).
    void finish(const QList<GitHub::Issue> &issues, const QString &error);
    // The issue of a shown row.
    GitHub::Issue issueAt(int row) const;
    // Hands the shown row's issue to picked(); nothing for a row not shown.
    Q_INVOKABLE void pick(int row);

Q_SIGNALS:
    void repoChanged();
    void filterChanged();
    void stateChanged();
    void picked(qint64 number, const QString &title, const QString &url, const QString &body);

private:
    void refilter();

    QString m_repo;
    QString m_filter;
    bool m_loading = true;
    bool m_started = false;
    QString m_error;
    QList<GitHub::Issue> m_issues;
    QList<GitHub::Issue> m_shown;
};
