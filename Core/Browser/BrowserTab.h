#pragma once

// One live web page of the app, as the screens and the agents see it: a
// task's page (the one its agent drives) or a page of the general browser.
// It mirrors the engine's page into fields that tell their observers only
// when a value changes, keeps the page's console, takes the picker's and the
// recorder's messages (checked: the page is untrusted), waits for loads,
// writes screenshots, and keeps an agent-driven page on the addresses the
// agent may open, asking the person for any other.

#include "Browser/BrowserDevice.h"
#include "Browser/BrowserPage.h"
#include "Browser/BrowserRecords.h"
#include "Browser/ShotsFolder.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class BrowserGate;

class BrowserTab : public QObject
{
    Q_OBJECT
public:
    // Limits of what the page may send (UTF-16 code units), as the page
    // itself cuts them; a message beyond them is forged and dropped.
    static constexpr int kConsoleMax = 400;
    static constexpr int kConsoleTextMax = 4000;
    static constexpr int kPickTextMax = 400;
    static constexpr int kPickHtmlMax = 1500;
    static constexpr int kSelectorMax = 2000;
    static constexpr int kTagMax = 64;
    static constexpr int kUrlMax = 8192;
    static constexpr int kClickTextMax = 80;
    static constexpr int kTypedValueMax = 500;
    // Time-outs of the scripts the app runs in the page.
    static constexpr int kScriptTimeoutMs = 30000;
    static constexpr int kToggleTimeoutMs = 10000;
    // How much of a refused address its console line shows.
    static constexpr int kRefusedAddressMax = 300;

    // `task` none: a tab of the general browser. `page` may be null when
    // there is no web engine: the tab then loads nothing and runs nothing.
    BrowserTab(std::optional<QUuid> task, ShotsFolder shots, std::unique_ptr<BrowserPage> page,
               QObject *parent = nullptr);
    ~BrowserTab() override;

    QUuid id() const { return m_id; }
    std::optional<QUuid> task() const { return m_task; }
    BrowserPage *page() const { return m_page.get(); }
    bool hasPage() const { return m_page && !m_closed; }
    QString shotsDir() const { return m_shots.path(); }
    const ShotsFolder &shotsFolder() const { return m_shots; }

    QString title() const { return m_title; }
    std::optional<QUrl> url() const { return m_url; }
    bool isLoading() const { return m_loading; }
    double progress() const { return m_progress; }
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }
    const QList<ConsoleLine> &console() const { return m_console; }
    BrowserDevice device() const { return m_device; }
    bool picking() const { return m_picking; }
    // The phone-size companion page is shown beside the page.
    bool sideBySide() const { return m_sideBySide; }
    const std::optional<PickedElement> &picked() const { return m_picked; }
    std::optional<QString> lastError() const { return m_lastError; }
    std::optional<QUrl> pendingURL() const { return m_pendingURL; }
    bool agentDriving() const { return m_drives > 0; }
    // The page holds a task's document that an agent drove: it stays within
    // what the agent may reach (its navigations and every request it makes)
    // until the person navigates the page themselves.
    bool confined() const { return m_confined; }
    bool shown() const { return m_shown; }
    const std::optional<QList<FlowStep>> &recording() const { return m_recording; }
    std::optional<QUrl> recordStart() const { return m_recordStart; }
    // The site's icon; a null image when it has none.
    QImage favicon() const { return m_favicon; }
    // Console lines whose level is exactly "error".
    int errorCount() const;
    // The findings of the last accessibility check shown for this page;
    // none when no check result is shown. A new page clears it.
    const std::optional<QList<A11yIssue>> &a11y() const { return m_a11y; }

    void setPendingURL(std::optional<QUrl> url);
    void setPicked(std::optional<PickedElement> picked);
    void setA11y(std::optional<QList<A11yIssue>> issues);
    void clearLastError() { setLastError(std::nullopt); }
    // An agent drives the page (one of its commands, a flow run) from
    // begin to end; drives may overlap, and the page is driven while any
    // is under way. While it is, the page stays live and keeps to what the
    // agent may open; the document it leaves stays confined after.
    void beginAgentDrive();
    void endAgentDrive();
    // Starts (true) or ends (false) every drive at once.
    void setAgentDriving(bool driving);
    // A screen shows the page.
    void setShown(bool shown);
    // The emulated screen: its user agent and hidden size; a change of user
    // agent reloads a page that has an address.
    void setDevice(BrowserDevice device);
    void setSideBySide(bool on);

    // Starts a load; failures arrive as lastError and a console line.
    // While no agent drives the page, a load, a reload or a move in the
    // history is the person's own: the page is no longer confined.
    void load(const QUrl &url);
    void reload();
    void goBack();
    void goForward();
    // The same for the app, on an agent's behalf (an address the person
    // allowed it, the reload after its step): a confined page stays so.
    void loadForAgent(const QUrl &url);
    void reloadForAgent();
    void stopLoading();
    // Loads the pending address when the tab has none yet.
    void loadPendingIfNeeded();

    // Runs an async function body in the page with named JSON arguments;
    // never waits longer than `timeoutMs`.
    QCoro::Task<PageScriptResult> call(QString body, QJsonObject arguments, int timeoutMs = kScriptTimeoutMs);

    // Returns once the current load ended (finished or failed), the page was
    // closed, or `timeoutMs` passed; after a 120 ms grace it returns at once
    // when nothing loads. A time-out releases every waiter of the tab; a
    // waiter's timer ends with its wait, so it never cuts a later one short.
    QCoro::Task<void> waitForLoad(int timeoutMs);
    int graceMs = 120;

    // A new screenshot file in the shots folder: prefix, "-", HHmmss-zzz.
    QString nextShotPath(const QString &prefix) const;
    // Writes a PNG of the page, or of a rectangle of it grown by 8 px and
    // kept inside the page; false when nothing was written, or when the
    // engine gave no picture within snapshotTimeoutMs.
    QCoro::Task<bool> snapshot(std::optional<QRectF> rect, QString path);
    int snapshotTimeoutMs = kScriptTimeoutMs;

    // The element picker and the flow recorder.
    void setPicking(bool on);
    void startRecording();
    QList<FlowStep> stopRecording();

    void appendConsole(const QString &level, const QString &text);
    // Empties the console (the person cleared it).
    void clearConsole();
    // A picker or recorder message of the page, checked before use.
    void handleBridgeMessage(const QJsonObject &message);

    // What an agent-driven page may open by itself; anything else is
    // refused and raises consentNeeded(). Unset: nothing but the rule's
    // own refusal (never open).
    void setAgentRule(std::function<bool(const QUrl &)> mayOpen) { m_mayOpen = std::move(mayOpen); }
    // The person allowed this address: navigations to its site (its own
    // redirects and links) go until the page moves to another site.
    void approveOnce(const QUrl &url);
    // What a confined page's requests may reach beyond the local hosts and
    // the site allowed once: the task's own allowances, asked afresh at
    // every refresh. Unset: nothing more.
    void setFenceRule(std::function<RequestFence()> rule) { m_fenceRule = std::move(rule); refreshFence(); }
    // Hands the page its fence again (the task's allowances changed).
    void refreshFence();

    // Ends the page's life: stops it, closes its windows, wakes every waiter.
    void close();
    bool closed() const { return m_closed; }

    // The console line of a request the page's fence refused.
    static QString refusedRequestText(const QUrl &url);

    // The text of a failed load, by the engine's network error code.
    static QString friendly(int errorCode, const QString &description);

    std::function<void(BrowserTab *)> onPick;
    std::function<void(BrowserTab *)> onChange;
    std::function<void(const QUrl &)> onOpenNewTab;

Q_SIGNALS:
    void titleChanged();
    void urlChanged();
    void loadingChanged();
    void progressChanged();
    void historyChanged();
    void consoleChanged();
    void deviceChanged();
    void sideBySideChanged();
    void pickingChanged();
    void pickedChanged();
    void lastErrorChanged();
    void pendingURLChanged();
    void agentDrivingChanged();
    void shownChanged();
    void recordingChanged();
    void faviconChanged();
    void a11yChanged();
    // An agent-driven page tried to go where the agent may not go alone.
    void consentNeeded(const QUrl &url);

private:
    void connectPage();
    bool navigationAllowed(const QUrl &url);
    void setConfined(bool confined);
    void setApprovedSite(std::optional<QString> site);
    // The person navigates with the app's own controls (the address they
    // typed, Back, Forward, Reload): a page no agent drives is theirs again,
    // and so is the next document. Nothing inside the page counts: a link
    // or form there, even after the person's own click, asks like any
    // navigation the page starts.
    void personNavigates();
    void setDrives(int drives);
    void setTitle(const QString &title);
    void setUrl(const QUrl &url);
    void setLoading(bool loading);
    void setProgress(double progress);
    void setHistory(bool back, bool forward);
    void setLastError(std::optional<QString> error);
    void setPickingField(bool on);
    void setRecordingField(std::optional<QList<FlowStep>> steps);
    void committed();
    void finished();
    void failed(int code, const QString &description);
    void newTab(const QUrl &url);
    void finishWaiters();
    void updateIdle();
    void handlePick(const QJsonObject &message);
    void handleRec(const QJsonObject &message);
    QCoro::Task<void> shootPick(PickedElement element);
    QCoro::Task<void> loadFavicon();
    void setFavicon(const QImage &icon);

    QUuid m_id = QUuid::createUuid();
    std::optional<QUuid> m_task;
    ShotsFolder m_shots;
    std::unique_ptr<BrowserPage> m_page;
    bool m_closed = false;

    QString m_title;
    std::optional<QUrl> m_url;
    bool m_loading = false;
    double m_progress = 0;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    QList<ConsoleLine> m_console;
    BrowserDevice m_device = BrowserDevice::desktop;
    bool m_picking = false;
    bool m_sideBySide = false;
    std::optional<PickedElement> m_picked;
    std::optional<QString> m_lastError;
    std::optional<QUrl> m_pendingURL;
    int m_drives = 0;
    bool m_shown = false;
    std::optional<QList<FlowStep>> m_recording;
    std::optional<QUrl> m_recordStart;
    QImage m_favicon;
    std::optional<QList<A11yIssue>> m_a11y;

    std::function<bool(const QUrl &)> m_mayOpen;
    std::function<RequestFence()> m_fenceRule;
    bool m_confined = false;
    std::optional<QString> m_approvedSite;
    QList<QPointer<BrowserGate>> m_waiters;
};
