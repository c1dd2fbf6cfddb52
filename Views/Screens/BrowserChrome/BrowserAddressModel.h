#pragma once

// The address field of a browser tab: the short form of the page's address
// while the person is not typing (the page never overwrites what they type),
// the status symbol, the load progress, and Return: on a task's tab a typed
// path is first read against the task copy's local site (the local page
// shown, else the task's running preview), otherwise it becomes a full
// address or a web search; the tab then loads it.

#include "ShownTab.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BrowserTab;

class BrowserAddressModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tabId READ tabId WRITE setTabId NOTIFY tabIdChanged)
    // The task the tab belongs to; empty for a general tab.
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    // The text in the field.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The field has the keyboard focus.
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY taskIdChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY pageChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY pageChanged)
    Q_PROPERTY(double progress READ progress NOTIFY pageChanged)

public:
    explicit BrowserAddressModel(QObject *parent = nullptr);

    QString tabId() const { return m_shown->tabIdText(); }
    void setTabId(const QString &id);
    QString taskId() const { return m_shown->taskIdText(); }
    void setTaskId(const QString &id);
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool editing() const { return m_editing; }
    void setEditing(bool editing);

    QString placeholder() const;
    QString symbol() const;
    bool loading() const;
    double progress() const;

    // The status symbol for an address.
    static QString symbolFor(const std::optional<QUrl> &url);
    // What Return opens: on a task's tab (`taskTab`) the text read against
    // the page shown when it is local, else against `preview`; otherwise,
    // or when it is no path, a full address or a web search. None for a
    // blank text.
    static std::optional<QUrl> target(const QString &typed, bool taskTab, const std::optional<QUrl> &current,
                                      const std::optional<QUrl> &preview);

    // Return: loads the target, if any, and ends the editing.
    Q_INVOKABLE void go();
    // Escape: the page's address comes back and the editing ends.
    Q_INVOKABLE void revert();

Q_SIGNALS:
    void tabIdChanged();
    void taskIdChanged();
    void textChanged();
    void editingChanged();
    void pageChanged();
    // The field gives up the keyboard focus.
    void released();

private:
    void follow();
    void showPageAddress();

    ShownTab *m_shown = new ShownTab(this);
    QPointer<BrowserTab> m_watched;
    QString m_text;
    bool m_editing = false;
};
