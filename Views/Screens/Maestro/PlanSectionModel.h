#pragma once

// The plan section of the Maestro's inspector, for one Maestro task followed
// by id: whether there is a plan, the current version's text in Markdown
// form, the heading's update line (renewed every 30 seconds, so its age
// stays current), and the earlier versions behind their toggle, newest
// first (`older`).

#include "Model/TaskSideRecords.h"
#include "Shared/FollowedTask.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The earlier versions of the plan, newest first.
class OlderPlansModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by PlanSectionModel")

public:
    enum Role { NoteIdRole = Qt::UserRole + 1, DateTextRole, TextRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setNotes(const QList<PlanNote> &newestFirst);

private:
    QList<PlanNote> m_notes;
};

class PlanSectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool hasNotes READ hasNotes NOTIFY changed)
    // What shows before the first plan, with the command as code.
    Q_PROPERTY(QString emptyHtml READ emptyHtml CONSTANT)
    Q_PROPERTY(QString currentId READ currentId NOTIFY changed)
    Q_PROPERTY(QString currentText READ currentText NOTIFY changed)
    // "atualizado 14:05" and the age of the last note.
    Q_PROPERTY(QVariantList updatedParts READ updatedParts NOTIFY updatedChanged)
    Q_PROPERTY(bool hasOlder READ hasOlder NOTIFY changed)
    Q_PROPERTY(QString olderText READ olderText NOTIFY changed)
    // The toggle's state: starts closed with each section.
    Q_PROPERTY(bool showOlder READ showOlder NOTIFY showOlderChanged)
    Q_PROPERTY(bool olderShown READ olderShown NOTIFY showOlderChanged)
    Q_PROPERTY(OlderPlansModel *older READ older CONSTANT)

public:
    explicit PlanSectionModel(QObject *parent = nullptr); // follows AppStore::shared()

    QString taskId() const;
    void setTaskId(const QString &id);

    bool hasNotes() const { return !m_notes.isEmpty(); }
    static QString emptyHtml();
    QString currentId() const;
    QString currentText() const;
    QVariantList updatedParts() const;
    bool hasOlder() const { return m_notes.size() >= 2; }
    QString olderText() const;
    bool showOlder() const { return m_showOlder; }
    bool olderShown() const { return m_showOlder && hasOlder(); }
    OlderPlansModel *older() { return &m_older; }

    Q_INVOKABLE void toggleOlder();

Q_SIGNALS:
    void taskIdChanged();
    void changed();
    void updatedChanged();
    void showOlderChanged();

private:
    void refresh();

    FollowedTask *m_followed = new FollowedTask(this);
    QList<PlanNote> m_notes;
    bool m_showOlder = false;
    OlderPlansModel m_older;
    QTimer m_tick;
};
