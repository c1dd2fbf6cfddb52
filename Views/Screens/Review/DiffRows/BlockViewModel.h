#pragma once

#include "DiffDoc/DiffDoc.h"
#include "DiffLinesModel.h"
#include "ShownDiff.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <memory>

// The rules and texts of one changed block of a diff: its rows unified or
// side by side (line models that follow the shown document in place), its
// range label, what its undo and redo buttons say and
// allow, the redo composer's header, and the two actions, which go through
// the diff actions (an undo saved as a new step, a redo request sent to the
// agent).
class BlockViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // in
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
    Q_PROPERTY(ShownDiff *diff READ diff WRITE setDiff NOTIFY changed)
    Q_PROPERTY(int block READ block WRITE setBlock NOTIFY changed)
    Q_PROPERTY(bool demo READ demo WRITE setDemo NOTIFY changed)
    Q_PROPERTY(bool canRevert READ canRevert WRITE setCanRevert NOTIFY changed)
    // out
    Q_PROPERTY(DiffLinesModel *lines READ lines CONSTANT)
    Q_PROPERTY(DiffLinesModel *pairs READ pairs CONSTANT)
    Q_PROPERTY(QString file READ file NOTIFY changed)
    Q_PROPERTY(int deleted READ deleted NOTIFY changed)
    Q_PROPERTY(int added READ added NOTIFY changed)
    Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY changed)
    Q_PROPERTY(bool revertEnabled READ revertEnabled NOTIFY changed)
    Q_PROPERTY(QString revertTip READ revertTip NOTIFY changed)
    Q_PROPERTY(bool redoEnabled READ redoEnabled NOTIFY changed)
    Q_PROPERTY(QString redoTip READ redoTip NOTIFY changed)
    Q_PROPERTY(QString composerHeader READ composerHeader NOTIFY changed)

public:
    explicit BlockViewModel(QObject *parent = nullptr);

    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &id);
    ShownDiff *diff() const { return m_diff; }
    void setDiff(ShownDiff *diff);
    int block() const { return m_block; }
    void setBlock(int block);
    bool demo() const { return m_demo; }
    void setDemo(bool demo);
    bool canRevert() const { return m_canRevert; }
    void setCanRevert(bool can);

    // The block's rows unified, and side by side.
    DiffLinesModel *lines() const { return m_lines; }
    DiffLinesModel *pairs() const { return m_pairs; }
    // The document's path.
    QString file() const { return m_doc->path(); }
    int deleted() const;
    int added() const;
    QString rangeLabel() const;
    bool revertEnabled() const;
    QString revertTip() const;
    bool redoEnabled() const;
    QString redoTip() const;
    QString composerHeader() const;

    // Undoes just this block and saves it as a new step.
    Q_INVOKABLE void revert();
    // Asks the agent to redo the block; the note goes as typed.
    Q_INVOKABLE void sendRedo(const QString &note);

Q_SIGNALS:
    void changed();

private:
    bool valid() const;
    // Takes up the shown document and the block's rows.
    void follow();

    QString m_taskId;
    QPointer<ShownDiff> m_diff;
    // never null: an empty document while nothing is shown
    std::shared_ptr<const DiffDoc> m_doc;
    DiffLinesModel *m_lines = nullptr;
    DiffLinesModel *m_pairs = nullptr;
    int m_block = 0;
    bool m_demo = false;
    bool m_canRevert = false;
};
