#pragma once

// The diff card of the changes screen: which document it shows for the
// selected file, and how it gets it without ever holding up the window.
//
// A newly selected file (or step, or scope) is shown first from the step's
// own diff, built off the window's thread; the whole-file diff follows from
// the store's git queue. Each document is keyed by step, scope and path: an
// answer that arrives for a key no longer shown is dropped. One whole-file
// load runs at a time per screen, and a load asked for while one runs
// replaces any other waiting one, so quick moves across many files never
// pile git work up in front of other tasks' jobs.

#include "ChangeNavigation.h"
#include "DiffSegmentsModel.h"
#include "Review/DiffRows/ShownDiff.h"

#include "DiffActions/FullDiff.h"
#include "DiffDoc/DiffDoc.h"
#include "Model/TaskItem.h"
#include "Model/FileDiff.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AppStore;

class DiffCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the changes screen")

    // "diff", "spinner" or "empty".
    Q_PROPERTY(QString content READ content NOTIFY documentChanged)
    Q_PROPERTY(QString path READ path NOTIFY documentChanged)
    Q_PROPERTY(int added READ added NOTIFY documentChanged)
    Q_PROPERTY(int deleted READ deleted NOTIFY documentChanged)
    Q_PROPERTY(QString documentKey READ documentKey NOTIFY documentChanged)
    Q_PROPERTY(bool docReady READ docReady NOTIFY documentChanged)
    Q_PROPERTY(bool docFull READ docFull NOTIFY documentChanged)
    Q_PROPERTY(bool canRevert READ canRevert NOTIFY documentChanged)
    Q_PROPERTY(int blockCount READ blockCount NOTIFY documentChanged)
    Q_PROPERTY(bool sideBySide READ sideBySide NOTIFY sideBySideChanged)
    Q_PROPERTY(DiffSegmentsModel *segments READ segments CONSTANT)
    Q_PROPERTY(QVariantList ticks READ tickList NOTIFY ticksChanged)
    // The shown document, for the changed blocks' rows.
    Q_PROPERTY(ShownDiff *shown READ shown CONSTANT)
    // [lower, upper] of the visible part, or none before it is measured.
    Q_PROPERTY(QVariant viewport READ viewportValue NOTIFY viewportChanged)
    Q_PROPERTY(bool hasViewport READ hasViewport NOTIFY viewportChanged)
    Q_PROPERTY(double viewLower READ viewLower NOTIFY viewportChanged)
    Q_PROPERTY(double viewUpper READ viewUpper NOTIFY viewportChanged)

public:
    // Loads the whole-file document of a file; nothing on any failure.
    using FullLoader = std::function<QCoro::Task<std::optional<FileDoc>>(AppStore *, TaskItem, Turn, bool, FileDiff)>;

    struct Request
    {
        std::optional<TaskItem> task;
        std::optional<Turn> turn;
        bool cumulative = false;
        std::optional<FileDiff> file; // the selected file, when listed
        bool listLoading = false;
        // The selected file is one the shown changes do not touch (`file`
        // holds its path only): shown whole as the step has it.
        bool unchanged = false;
        // A line of the file (numbered in the step's version) to bring
        // into view once the file is shown whole.
        std::optional<int> revealLine;
    };

    explicit DiffCardModel(QObject *parent = nullptr);
    ~DiffCardModel() override;

    // The whole-file loader every card uses (tests put their own in place).
    static void setFullLoader(FullLoader loader);
    static void resetFullLoader();

    // Shows the selected file of the shown step: the quick document at once
    // when the key changed, then the whole-file one.
    void load(const Request &request);
    // Whether the file list is loading (the card then shows a spinner rather
    // than the empty state).
    void setListLoading(bool loading);

    QString content() const;
    QString path() const;
    int added() const { return m_file ? m_file->added : 0; }
    int deleted() const { return m_file ? m_file->deleted : 0; }
    QString documentKey() const { return m_key; }
    bool docReady() const { return m_ready; }
    bool docFull() const { return m_full; }
    bool canRevert() const;
    bool hasDocument() const { return m_doc != nullptr; }
    const DiffDoc *document() const { return m_doc.get(); }
    QString documentPath() const { return m_doc ? m_doc->path() : QString(); }
    int blockCount() const { return m_doc ? int(m_doc->blocks().size()) : 0; }
    bool sideBySide() const { return m_sideBySide; }
    void setSideBySide(bool on);
    DiffSegmentsModel *segments() const { return m_segments; }
    QSet<int> expanded() const { return m_expanded; }

    ShownDiff *shown() const { return m_shown; }
    QVariant viewportValue() const;
    bool hasViewport() const { return m_viewport.has_value(); }
    double viewLower() const { return m_viewport ? m_viewport->first : 0; }
    double viewUpper() const { return m_viewport ? m_viewport->second : 0; }
    // Stores the visible range; false when it did not change.
    bool setViewport(double lower, double upper);

    // The ruler's marks for the rows as shown.
    QList<MinimapTick> ticks() const;
    QList<ChangeNavigation::Span> spans() const;
    QVariantList tickList() const;

    // Opens one fold (by its first hidden line).
    Q_INVOKABLE void unfold(int start);
    // Brings a line of the shown file (numbered in the step's version) into
    // view, its fold opened, as soon as the whole file is on screen.
    void revealLine(int line);
    // Whether the file on screen is one the changes do not touch.
    bool unchanged() const { return m_unchanged; }

    // The window the rows are drawn in. A whole-file document that arrives
    // before the window has drawn the step's own rows waits for that frame
    // (at most a moment), so the first rows are never held up by it.
    Q_INVOKABLE void drawnIn(QQuickWindow *window);
    // The rows on screen have been drawn.
    void rowsDrawn();
    // A whole-file document is waiting for the first frame (tests).
    bool holdingWholeFile() const { return m_held.has_value(); }

    // How many whole-file loads this card started (tests).
    int fullLoadsStarted() const { return m_fullStarted; }

Q_SIGNALS:
    void documentChanged();
    void sideBySideChanged();
    void viewportChanged();
    void ticksChanged();
    // A document was put on screen; newKey when it belongs to another file,
    // step or scope than the one before (the scroll starts at the top).
    void documentInstalled(bool newKey);
    // Right before a document replaces the rows (the view keeps its scroll
    // position across a swap under the same key).
    void aboutToInstall(bool newKey);
    // The whole-file load of the current key has ended, with or without a
    // document (a pending cross-file jump may now be made).
    void loadFinished();
    // A line asked for is in this row now: the view brings it into view.
    void lineRevealed(int row);
    // The file the changes do not touch could not be read whole (gone from
    // the step, binary or too long): there is nothing to show of it.
    void unchangedMissing();

private:
    friend struct DiffCardLoads;
    void clearDocument();
    void install(std::shared_ptr<const DiffDoc> doc, bool full, bool ready, bool newKey);
    void requestFull();
    void fullArrived(const QString &key, std::optional<FileDoc> result);
    void loadUnchanged();
    // Reveals the pending line when the document on screen allows it: the
    // whole file, or with `anyDocument` the step's own diff too.
    void tryReveal(bool anyDocument);
    // Forgets the ruler's marks when the document, its folds or the layout
    // change.
    void dropTicks();
    // Drops the document on screen and what was waiting on it (a held
    // answer, the draw wait, the ticks, the viewport); true when a viewport
    // was set.
    bool forgetShown();

    std::optional<TaskItem> m_task;
    std::optional<Turn> m_turn;
    bool m_cumulative = false;
    std::optional<FileDiff> m_file;
    bool m_listLoading = false;
    bool m_unchanged = false;
    std::optional<int> m_pendingLine;
    QString m_key;
    std::shared_ptr<const DiffDoc> m_doc;
    bool m_full = false;
    bool m_ready = false;
    QSet<int> m_expanded;
    std::optional<std::pair<double, double>> m_viewport;
    bool m_sideBySide = false;
    DiffSegmentsModel *m_segments = nullptr;
    ShownDiff *m_shown = nullptr;
    mutable std::optional<QList<MinimapTick>> m_tickCache;
    mutable std::optional<QList<ChangeNavigation::Span>> m_spanCache;
    mutable std::optional<QVariantList> m_tickListCache;

    // The step's own rows are installed and not yet drawn; a whole-file
    // answer that comes meanwhile is held.
    bool m_awaitingDraw = false;
    struct Held
    {
        QString key;
        std::optional<FileDoc> result;
    };
    std::optional<Held> m_held;
    QTimer *m_drawWait = nullptr;
    QPointer<QQuickWindow> m_window;
    void releaseHeld();

    // The whole-file load: the one running, and the one waiting (only the
    // latest request waits).
    bool m_fullRunning = false;
    bool m_fullWaiting = false;
    int m_fullStarted = 0;
    quint64 m_quickGeneration = 0;
};
