#pragma once

// The comparison of two tasks on screen: the two cards, the header's
// common point, the mode ("sides": what each changed since that point;
// "between": what differs from the first's version to the second's), the
// file list, the picked file and its diff columns, and the task whose
// deliver sheet is open.
//
// It loads the comparison itself, on the store's git queue, whenever either
// task's head (its last step, else its base commit) changes. A comparison
// that fails keeps the last one that worked on screen and says why; with
// none, the failure takes the place of the comparison.
//
//     CompareModel { id: model; taskA: "..."; taskB: "..." }

#include "CompareCard.h"
#include "CompareColumn.h"
#include "CompareFilesModel.h"
#include "Store/StoreParts.h"

#include "Shared/FollowedTask.h"
#include "Steps/StepDiffs.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppStore;

class CompareModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString taskA READ taskA WRITE setTaskA NOTIFY tasksChanged)
    Q_PROPERTY(QString taskB READ taskB WRITE setTaskB NOTIFY tasksChanged)
    Q_PROPERTY(CompareCard *first READ first CONSTANT)
    Q_PROPERTY(CompareCard *second READ second CONSTANT)
    Q_PROPERTY(QString baseLine READ baseLine NOTIFY dataChanged)
    // "loading", "failed", "empty" or "files": what the comparison area shows.
    Q_PROPERTY(QString area READ area NOTIFY dataChanged)
    // A failed reload over a comparison that worked before.
    Q_PROPERTY(bool noticeShown READ noticeShown NOTIFY dataChanged)
    Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY dataChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY dataChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QVariantList modes READ modes CONSTANT)
    Q_PROPERTY(QString selected READ selected WRITE choose NOTIFY selectedChanged)
    Q_PROPERTY(QDateTime shownAt READ shownAt NOTIFY shownAtChanged)
    // The diff area's identity: the mode and the picked file.
    Q_PROPERTY(QString areaKey READ areaKey NOTIFY areaKeyChanged)
    Q_PROPERTY(CompareFilesModel *files READ files CONSTANT)
    Q_PROPERTY(QString countText READ countText NOTIFY filesChanged)
    Q_PROPERTY(CompareColumn *leftColumn READ leftColumn CONSTANT)
    Q_PROPERTY(CompareColumn *rightColumn READ rightColumn CONSTANT)
    Q_PROPERTY(CompareColumn *betweenColumn READ betweenColumn CONSTANT)
    Q_PROPERTY(QString delivering READ delivering NOTIFY deliveringChanged)

public:
    CompareModel(); // AppStore::shared()
    explicit CompareModel(const StoreParts &store, QObject *parent = nullptr);

    QString taskA() const { return m_a->idText(); }
    QString taskB() const { return m_b->idText(); }
    void setTaskA(const QString &id);
    void setTaskB(const QString &id);

    CompareCard *first() const { return m_firstCard; }
    CompareCard *second() const { return m_secondCard; }
    QString baseLine() const;
    QString area() const;
    bool noticeShown() const { return m_data && !m_failure.isEmpty(); }
    QString failureTitle() const;
    QString failureMessage() const;
    bool loading() const { return m_loading; }
    QString mode() const { return m_between ? QStringLiteral("between") : QStringLiteral("sides"); }
    void setMode(const QString &mode);
    QVariantList modes() const;
    QString selected() const { return m_selected; }
    Q_INVOKABLE void choose(const QString &path);
    QDateTime shownAt() const { return m_shownAt; }
    QString areaKey() const { return mode() + QLatin1Char('-') + m_selected; }
    CompareFilesModel *files() const { return m_files; }
    QString countText() const;
    CompareColumn *leftColumn() const { return m_left; }
    CompareColumn *rightColumn() const { return m_right; }
    CompareColumn *betweenColumn() const { return m_betweenColumn; }
    QString delivering() const { return m_delivering; }

    const std::optional<CompareData> &data() const { return m_data; }
    // What the last load key was: both heads.
    QString loadKey() const { return m_key; }

    // Loads again now (after a failure).
    Q_INVOKABLE void retry();
    // "Fechar": the main panel goes back to what it would show otherwise.
    Q_INVOKABLE void close();
    // "Abrir" on the first (0) or second (1) card.
    Q_INVOKABLE void open(int which);
    // "Ficar com esta": the deliver sheet for that task.
    Q_INVOKABLE void keep(int which);
    Q_INVOKABLE void endDelivering();

    // A load's files alone (paths, no lines), then its end.
    void showListed(int generation, CompareData files);
    void finishLoad(int generation, StepDiffs::CompareOutcome outcome);
    // Only the files are known yet; their lines are on their way.
    bool partial() const { return m_partial; }

Q_SIGNALS:
    void tasksChanged();
    void dataChanged();
    void loadingChanged();
    void modeChanged();
    void selectedChanged();
    void shownAtChanged();
    void areaKeyChanged();
    void filesChanged();
    void deliveringChanged();

private:
    void refresh();
    void load();
    void showFiles();
    void markShown();
    std::optional<CompareCard::Totals> totals(bool first) const;
    StoreParts store() const;

    StoreParts m_store;
    FollowedTask *m_a;
    FollowedTask *m_b;
    CompareCard *m_firstCard;
    CompareCard *m_secondCard;
    CompareFilesModel *m_files;
    CompareColumn *m_left;
    CompareColumn *m_right;
    CompareColumn *m_betweenColumn;

    std::optional<CompareData> m_data;
    bool m_partial = false;
    QString m_failure;
    QString m_key;
    int m_generation = 0;
    bool m_loading = false;
    bool m_between = false;
    QString m_selected;
    QDateTime m_shownAt = QDateTime::currentDateTimeUtc();
    QString m_delivering;
};
