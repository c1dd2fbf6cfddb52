#pragma once

// The web engine of a test: pages that record what the browser asked of
// them (loads, reloads, scripts, picker and recorder switches, devices,
// parking, idleness) and answer scripts from what the test set; the test
// ends loads and sends the page's signals itself. A navigation goes through
// the page's navigation policy as the real engine's does: a refused one is
// not recorded as a load and is reported through navigationRefused().
// The engine is installed for everyone while it lives.

#include "Browser/BrowserEngine.h"
#include "Browser/BrowserPage.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>

class FakeBrowserPage final : public BrowserPage
{
    Q_OBJECT
public:
    struct Call
    {
        QString body;
        QJsonObject arguments;
        int timeoutMs = 0;
    };

    std::optional<QUuid> task;
    BrowserDevice madeAs = BrowserDevice::desktop;

    // What the browser asked.
    QList<QUrl> loads;
    int reloads = 0;
    int backs = 0;
    int forwards = 0;
    int stops = 0;
    int parks = 0;
    QList<Call> calls;
    QList<bool> pickingSwitches;
    QList<bool> recordingSwitches;
    QList<BrowserDevice> devices;
    QList<bool> idles;
    QList<std::optional<QRectF>> snapshots;
    bool closedDown = false;
    // The fence the browser set last (none: the documents fetch freely).
    std::optional<RequestFence> fence;
    // The container a screen showed the page in last (none: not on a
    // screen), and every move in or out, as "in" / "out" / "out-parked".
    QQuickItem *container = nullptr;
    QStringList moves;

    // What the test sets.
    bool loading = false;
    bool shown = false;
    // Answers every script; unset: the engine's answer, else the script
    // fails ("sem resposta").
    std::function<PageScriptResult(const Call &)> answer;
    const std::function<PageScriptResult(const Call &)> *engineAnswer = nullptr;
    // What a snapshot gives (a null image: none could be taken); with
    // `snapshotHangs`, no picture ever comes.
    QImage picture;
    bool snapshotHangs = false;
    // Called after each load the policy let through (to end it at once).
    std::function<void(FakeBrowserPage *, const QUrl &)> onLoad;

    // A navigation the page starts by itself (a link, a redirect, a form, a
    // script): true when the policy let it go.
    bool navigate(const QUrl &url);
    // The current load ends well at `url`, with a title.
    void finishAt(const QUrl &url, const QString &title = QString());
    // The current load fails with a network error.
    void failWith(int code, const QString &description = QString());

    void load(const QUrl &url) override;
    void reload() override;
    void goBack() override;
    void goForward() override;
    void stopLoading() override { ++stops; }
    bool isLoading() const override { return loading; }
    QCoro::Task<PageScriptResult> call(QString body, QJsonObject arguments, int timeoutMs) override;
    void setPicking(bool on) override { pickingSwitches.append(on); }
    void setRecording(bool on) override { recordingSwitches.append(on); }
    void park() override { ++parks; }
    bool onScreen() const override { return shown; }
    void showIn(QQuickItem *into) override;
    bool leave(QQuickItem *from, bool keepRunning) override;
    QCoro::Task<QImage> snapshot(std::optional<QRectF> rect) override;
    void setDevice(BrowserDevice device) override { devices.append(device); }
    void setIdle(bool idle) override { idles.append(idle); }
    void close() override { closedDown = true; }
    void setRequestFence(std::optional<RequestFence> given) override { fence = std::move(given); }

private:
    void start(const QUrl &url);
};

// While it lives, site icons are not fetched from the network: the test's
// `icons` answer by address (none: no icon), and `iconAsks` records them.
class FakeBrowserEngine final : public BrowserEngine
{
public:
    FakeBrowserEngine();
    ~FakeBrowserEngine() override;

    QMap<QUrl, QImage> icons;
    QList<QUrl> iconAsks;

    // Every page made, in order (null once the browser deleted it).
    QList<QPointer<FakeBrowserPage>> pages;
    QList<QUuid> removedData;
    // Given to every page made from now on.
    std::function<void(FakeBrowserPage *, const QUrl &)> onLoad;
    std::function<PageScriptResult(const FakeBrowserPage::Call &)> answer;

    // The last page made for the task (none: a general page).
    FakeBrowserPage *pageOf(std::optional<QUuid> task) const;

    bool available() const override { return true; }
    std::unique_ptr<BrowserPage> makePage(std::optional<QUuid> task, BrowserDevice device) override;
    void removeTaskData(const QUuid &task) override { removedData.append(task); }
};
