#pragma once

// Where the person is in the window: the task open, the turn and panel tab
// shown, the sheets, screens and messages up. The store owns the one
// instance (AppStore::navigation()); QML reads it as the `Navigation`
// singleton of Varnel.Screens and changes it only through the operations
// below, named after what the person does. Each field follows the store's
// assignment rule (StoreField.h): an equal value tells nobody, a different
// one sends the field's change signal once.

#include "Model/TaskItem.h"
#include "Store/AttachTarget.h"
#include "Store/LiveRecords.h"
#include "Store/StoreField.h"
#include "Store/StoreValues.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>

class Navigation : public QObject
{
    Q_OBJECT

    // Selection and navigation.
    STORE_FIELD_H(std::optional<QUuid>, selectedTaskID, SelectedTaskID)
    STORE_FIELD(std::optional<int>, selectedTurnIndex, SelectedTurnIndex)
    STORE_FIELD(std::optional<ComparePair>, comparing, Comparing)
    STORE_FIELD(PanelTab, tab, Tab)
    STORE_FIELD(std::optional<QString>, focusFile, FocusFile)
    // The line of focusFile to bring into view (a code hit's), counted from
    // 1 in the file as the shown step has it; set before focusFile, and
    // cleared by the changes screen with it.
    STORE_FIELD(std::optional<int>, focusLine, FocusLine)
    STORE_FIELD_H(std::optional<QUuid>, reviewingTaskID, ReviewingTaskID)
    // The second opinion was asked for in the task's detached window, which
    // shows the sheet; false: the main window shows it.
    STORE_FIELD(bool, reviewingInDetachedWindow, ReviewingInDetachedWindow)
    STORE_FIELD(std::optional<QUuid>, detachRequest, DetachRequest)
    STORE_FIELD(QSet<QUuid>, detachedTasks, DetachedTasks)
    STORE_FIELD(bool, appActive, AppActive)

    // Screens, sheets and messages.
    STORE_FIELD(bool, showingAgents, ShowingAgents)
    STORE_FIELD(bool, showingBrowser, ShowingBrowser)
    STORE_FIELD(std::optional<AskAbout>, askingAbout, AskingAbout)
    STORE_FIELD(bool, showingDaily, ShowingDaily)
    STORE_FIELD(bool, showingCosts, ShowingCosts)
    STORE_FIELD(bool, showingRoutines, ShowingRoutines)
    STORE_FIELD_H(std::optional<QUuid>, deliverRequest, DeliverRequest)
    // The deliver sheet was asked for in the task's detached window, whose
    // top bar takes the request; false: the main window's bar takes it.
    STORE_FIELD(bool, deliverInDetachedWindow, DeliverInDetachedWindow)
    STORE_FIELD(std::optional<QUuid>, deliveryQueueProjectID, DeliveryQueueProjectID)
    STORE_FIELD(std::optional<QUuid>, timelineProjectID, TimelineProjectID)
    STORE_FIELD(std::optional<QUuid>, editingProjectID, EditingProjectID)
    STORE_FIELD(bool, paletteOpen, PaletteOpen)
    STORE_FIELD(bool, showingCleanup, ShowingCleanup)
    STORE_FIELD(bool, tourOpen, TourOpen)
    STORE_FIELD(std::optional<QString>, errorMessage, ErrorMessage)
    STORE_FIELD(std::optional<QString>, homeDraft, HomeDraft)
    STORE_FIELD(std::optional<QString>, homeNotice, HomeNotice)
    STORE_FIELD(std::optional<QString>, homeAttach, HomeAttach)
    // The home composer's request field is to take the keyboard when it
    // shows ("Novo pedido"); the composer clears it as it does.
    STORE_FIELD(bool, composerFocusWanted, ComposerFocusWanted)

    Q_PROPERTY(QVariant attachTarget READ attachTargetValue NOTIFY attachTargetChanged)

public:
    explicit Navigation(QObject *parent = nullptr);

    // ---- Moving between screens ----
    // Opens a task on its agent tab (closing a comparison and the agents
    // screen).
    Q_INVOKABLE void openTask(const QString &taskID) { openTask(QUuid::fromString(taskID)); }
    void openTask(const QUuid &taskID);
    // Back to the home screen: no task, no agents screen, no browser.
    Q_INVOKABLE void goHome();
    // The agents screen, in place of any task.
    Q_INVOKABLE void showAgents();
    // Shows one turn of a task on the changes tab.
    void selectTurn(const QUuid &taskID, int index);
    // The turn of this task shown: the one selected while the task is the
    // selected one, else its last; none without turns.
    std::optional<Turn> currentTurn(const TaskItem &task) const;

    // ---- Sheets and overlays ----
    Q_INVOKABLE void openPalette() { setPaletteOpen(true); }
    Q_INVOKABLE void closePalette() { setPaletteOpen(false); }
    Q_INVOKABLE void openTour() { setTourOpen(true); }
    Q_INVOKABLE void closeTour() { setTourOpen(false); }
    Q_INVOKABLE void openCleanup() { setShowingCleanup(true); }
    Q_INVOKABLE void closeCleanup() { setShowingCleanup(false); }
    Q_INVOKABLE void closeRoutines() { setShowingRoutines(false); }
    Q_INVOKABLE void closeDaily() { setShowingDaily(false); }
    Q_INVOKABLE void closeCosts() { setShowingCosts(false); }
    // A second opinion on a task's work, asked for in the main window or in
    // the task's detached window: that window shows the sheet. Setting
    // `reviewingTaskID` any other way asks the main window.
    void askSecondOpinion(const QUuid &taskID, bool inDetachedWindow);
    Q_INVOKABLE void closeSecondOpinion() { setReviewingTaskID(std::nullopt); }
    // The deliver sheet of a task, asked for in the main window or in the
    // task's detached window: the top bar of the task in that window opens
    // it. Setting `deliverRequest` any other way asks the main window.
    void askToDeliver(const QUuid &taskID, bool inDetachedWindow);
    // The hand-off to a task's top bar: true, and the request cleared, when
    // the request names this task and this bar's window; otherwise nothing
    // changes (a request for another task, or for the task's other window,
    // stays for that bar).
    bool takeDeliverRequest(const QUuid &taskID, bool inDetachedWindow);

    // ---- Messages ----
    // Puts up the error alert with these words (one alert: the newest wins).
    void reportError(const QString &text) { setErrorMessage(text); }
    // The person closed the error alert.
    Q_INVOKABLE void dismissError() { setErrorMessage(std::nullopt); }

    // Where dropped files would go now: nowhere while the agents screen or
    // the browser is up, the selected task's terminal, else the home
    // composer. attachTargetChanged follows every field it reads.
    AttachTarget attachTarget() const;
    QVariant attachTargetValue() const { return QVariant::fromValue(attachTarget()); }
    Q_SIGNAL void attachTargetChanged();

private:
    // The window the next assignment of a request is made for; any other
    // assignment is the main window's.
    bool m_nextInDetachedWindow = false;
};
