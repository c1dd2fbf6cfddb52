#pragma once

// What the preview button of a task shows, followed by id: whether it is
// there at all (not for a demonstration task, a task without a project, or
// a project with no preview command and nothing to guess one from), and its
// title, symbol and help for the preview's state (none, starting, ready on
// its port). Re-read whenever the store's previewVersion moves. Its one
// action starts or stops the preview.

#include "Model/TaskItem.h"
#include "Shared/FollowedTask.h"
#include "Store/Previews.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppStore;

class PreviewButtonModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // "none", "starting" or "ready".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
    // The help of the form with the symbol alone: the title, then the help.
    Q_PROPERTY(QString compactTooltip READ compactTooltip NOTIFY changed)

public:
    explicit PreviewButtonModel(QObject *parent = nullptr);

    QString taskId() const { return m_followed->idText(); }
    void setTaskId(const QString &id);

    bool shown() const { return m_shown; }
    QString state() const;
    QString title() const;
    QString symbol() const;
    QString tooltip() const;
    QString compactTooltip() const;

    // Starts the preview, or stops it (while it starts, too).
    Q_INVOKABLE void toggle();

Q_SIGNALS:
    void taskIdChanged();
    void changed();

private:
    void refresh();

    FollowedTask *m_followed = new FollowedTask(this);
    bool m_shown = false;
    std::optional<TaskPreviews::Entry> m_entry;
};
