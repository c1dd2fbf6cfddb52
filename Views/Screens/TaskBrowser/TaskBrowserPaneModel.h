#pragma once

// What the task's browser pane shows for its task's own tab (the page the
// task's agent drives): the banner while the agent uses the browser, which
// cover lies over the page (the empty state, the error of the last load, or
// none), the empty state's words and its one action, and whether the
// accessibility findings are shown. When the pane first has its tab, and on
// every later change of the task copy's preview, an empty tab is filled with
// the copy's running site; a page that is shown or loading is never
// replaced.

#include "Shared/FollowedTask.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BrowserTab;
class ShownTab;

namespace TaskPaneRules {

// The banner's text: the activity line after "Navegador: "; none (no
// banner) for a line that does not begin with "Navegador", or no line.
std::optional<QString> bannerText(const std::optional<QString> &activity);

// Which cover lies over the page: "none" while a load runs; "error" when
// the last load failed (also a first load, before the tab had an address);
// "empty" for a tab that has no address; else "none".
QString overlay(bool hasAddress, bool loading, bool hasError);

QString emptyTitle(bool started);
QString emptyExplanation(bool hasCommand);
// Under the empty state's words: "spinner" while the site starts, "start"
// (the button) when there is a command to start it with, else "none".
QString emptyAction(bool started, bool hasCommand);

} // namespace TaskPaneRules

class TaskBrowserPaneModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    // The task's tab, and its id; null and "" until the pane has it.
    Q_PROPERTY(QObject *tab READ tabObject NOTIFY tabChanged)
    Q_PROPERTY(QString tabId READ tabId NOTIFY tabChanged)
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY bannerChanged)
    // "<agent> está usando o navegador".
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY bannerChanged)
    // The agent's kind ("claude", "codex", …) for its mark.
    Q_PROPERTY(QString agentKind READ agentKind NOTIFY bannerChanged)
    // "none", "empty" or "error".
    Q_PROPERTY(QString overlay READ overlay NOTIFY pageChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY pageChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY emptyChanged)
    Q_PROPERTY(QString emptyExplanation READ emptyExplanation NOTIFY emptyChanged)
    Q_PROPERTY(QString emptyAction READ emptyAction NOTIFY emptyChanged)
    Q_PROPERTY(QString startText READ startText CONSTANT)

public:
    explicit TaskBrowserPaneModel(QObject *parent = nullptr);

    QString taskId() const { return m_followed->idText(); }
    void setTaskId(const QString &id);
    BrowserTab *tab() const;
    QObject *tabObject() const;
    QString tabId() const;

    bool bannerShown() const { return m_banner.has_value(); }
    QString bannerText() const { return m_banner.value_or(QString()); }
    QString bannerTitle() const;
    QString agentKind() const;
    QString overlay() const;
    QString errorMessage() const;
    QString emptyTitle() const { return TaskPaneRules::emptyTitle(m_started); }
    QString emptyExplanation() const { return TaskPaneRules::emptyExplanation(m_hasCommand); }
    QString emptyAction() const { return TaskPaneRules::emptyAction(m_started, m_hasCommand); }
    QString startText() const { return QStringLiteral("Subir o site"); }

    // The empty state's button: starts the task copy's site.
    Q_INVOKABLE void startSite();
    // The error view's button: the error goes and the page reloads.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void taskIdChanged();
    void tabChanged();
    void bannerChanged();
    void pageChanged();
    void emptyChanged();

private:
    void follow();
    void readBanner();
    void readPreview();
    void previewMoved();
    // Fills an empty tab with the copy's running site.
    void autoload();

    FollowedTask *m_followed = new FollowedTask(this);
    ShownTab *m_shown;
    QPointer<BrowserTab> m_watched;
    std::optional<QString> m_banner;
    QString m_agentName;
    QString m_agentKind;
    bool m_started = false;
    bool m_hasCommand = false;
};
