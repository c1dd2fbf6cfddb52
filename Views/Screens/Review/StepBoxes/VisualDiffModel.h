#pragma once

// The screenshot box of the step summary: the page as it looked after the
// step and, when an earlier step has a screenshot too, how much of the
// screen changed since, with the earlier picture and an overlay of the
// changed areas to choose from. Pictures are read only from the data
// folder's previews folder, and read and compared on worker threads; a
// result that arrives after the step or the screenshot changed is dropped.

#include "StepRef.h"

#include "Preview/PixelDiff.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class VisualDiffModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY idsChanged)
    Q_PROPERTY(QString turnId READ turnId WRITE setTurnId NOTIFY idsChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // 0 "Depois", 1 "Antes", 2 "Diferença"; kept when the step changes.
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool pickerShown READ pickerShown NOTIFY changed)
    Q_PROPERTY(bool changeShown READ changeShown NOTIFY changed)
    Q_PROPERTY(QString changeText READ changeText NOTIFY changed)
    Q_PROPERTY(bool changeCalm READ changeCalm NOTIFY changed)
    Q_PROPERTY(int pictureWidth READ pictureWidth NOTIFY pictureChanged)
    Q_PROPERTY(int pictureHeight READ pictureHeight NOTIFY pictureChanged)
    Q_PROPERTY(QVariantList modes READ modes CONSTANT)

public:
    explicit VisualDiffModel(QObject *parent = nullptr);

    QString taskId() const { return m_ref.taskId(); }
    QString turnId() const { return m_ref.turnId(); }
    void setTaskId(const QString &id);
    void setTurnId(const QString &id);

    bool shown() const { return !m_current.isNull(); }
    int mode() const { return m_mode; }
    void setMode(int mode);
    bool pickerShown() const { return shown() && !m_before.isNull(); }
    bool changeShown() const { return shown() && m_diff.has_value(); }
    QString changeText() const;
    bool changeCalm() const;
    // The picture the mode shows (the current screenshot while the chosen
    // one is not there).
    QImage picture() const;
    int pictureWidth() const { return picture().width(); }
    int pictureHeight() const { return picture().height(); }
    QVariantList modes() const;
    // The screenshot file of the step shown (what a click opens).
    QString shotPath() const;

    // Opens the step's screenshot file in the desktop's viewer.
    Q_INVOKABLE void openPicture() const;

    // The key of the latest run ("<TASK-ID>-<index>-<previewVersion>").
    QString key() const { return m_key; }

Q_SIGNALS:
    void idsChanged();
    void changed();
    void modeChanged();
    void pictureChanged();

private:
    void evaluate();
    void startRun(const TaskItem &task, const Turn &turn);

    StepRef m_ref{this};
    int m_mode = 0;
    QString m_key;
    quint64 m_generation = 0;
    qint64 m_index = 0;
    QImage m_current;
    QImage m_before;
    std::optional<PixelDiff::Result> m_diff;
};
