#pragma once

#include "ReviewerListModel.h"
#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The second-opinion sheet of the task in the store's `reviewingTaskID`, in
// the window it was asked for in: the main window's sheet (no
// `detachedTaskId`) or the sheet of that task's detached window. It says
// which profile reviews (the first that did not do the work, chosen anew
// each time the sheet is shown) and whether it reads the last step or all
// of them. request() hands the choice to the review service and closes the
// sheet; dismiss() closes it without a request.
class ReviewSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString detachedTaskId READ detachedTaskId WRITE setDetachedTaskId NOTIFY detachedTaskIdChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString taskId READ taskId NOTIFY shownChanged)
    Q_PROPERTY(bool taskFound READ taskFound NOTIFY taskChanged)
    Q_PROPERTY(QString taskTitle READ taskTitle NOTIFY taskChanged)
    Q_PROPERTY(ReviewerListModel *reviewers READ reviewers CONSTANT)
    Q_PROPERTY(int reviewerIndex READ reviewerIndex WRITE setReviewerIndex NOTIFY choiceChanged)
    Q_PROPERTY(bool cumulative READ cumulative WRITE setCumulative NOTIFY choiceChanged)
    Q_PROPERTY(bool canRequest READ canRequest NOTIFY choiceChanged)

public:
    ReviewSheetModel();
    explicit ReviewSheetModel(const StoreParts &store, QObject *parent = nullptr);

    // The task of the detached window this sheet is in; "" in the main
    // window.
    QString detachedTaskId() const { return m_detachedTaskText; }
    void setDetachedTaskId(const QString &id);
    bool shown() const { return m_taskID.has_value(); }
    QString taskId() const;
    bool taskFound() const { return m_found; }
    QString taskTitle() const { return m_title; }
    ReviewerListModel *reviewers() { return &m_reviewers; }
    int reviewerIndex() const;
    void setReviewerIndex(int index);
    std::optional<QUuid> reviewer() const { return m_reviewer; }
    bool cumulative() const { return m_cumulative; }
    void setCumulative(bool cumulative);
    bool canRequest() const;

    Q_INVOKABLE void request();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void detachedTaskIdChanged();
    void shownChanged();
    void taskChanged();
    void choiceChanged();

private:
    void follow();
    void refresh();
    void chooseDefault();

    StoreParts m_store;
    QString m_detachedTaskText;
    std::optional<QUuid> m_detachedTask;
    ReviewerListModel m_reviewers;
    std::optional<QUuid> m_taskID;
    std::optional<QUuid> m_taskProfile;
    bool m_found = false;
    bool m_hasSteps = false;
    QString m_title;
    std::optional<QUuid> m_reviewer;
    bool m_cumulative = false;
};
