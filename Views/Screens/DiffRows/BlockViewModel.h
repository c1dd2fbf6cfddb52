#pragma once

#include "DiffDoc/DiffDoc.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

// The rules and texts of one changed block of a diff: its rows unified or
// side by side, its range label, what its undo and redo buttons say and
// allow, the redo composer's header, and the two actions, which go through
// the diff actions (an undo saved as a new step, a redo request sent to the
// agent).
class BlockViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // in
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
    Q_PROPERTY(QVariant doc READ doc WRITE setDoc NOTIFY changed)
    Q_PROPERTY(int block READ block WRITE setBlock NOTIFY changed)
    Q_PROPERTY(bool demo READ demo WRITE setDemo NOTIFY changed)
    Q_PROPERTY(bool canRevert READ canRevert WRITE setCanRevert NOTIFY changed)
    // out
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(QVariantList pairs READ pairs NOTIFY changed)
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
    QVariant doc() const { return QVariant::fromValue(m_doc); }
    void setDoc(const QVariant &doc);
    int block() const { return m_block; }
    void setBlock(int block);
    bool demo() const { return m_demo; }
    void setDemo(bool demo);
    bool canRevert() const { return m_canRevert; }
    void setCanRevert(bool can);

    // Line indexes of the block, in order (unified rows).
    QVariantList lines() const;
    // Side-by-side rows: {left, right}, -1 for an empty half.
    QVariantList pairs() const;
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

    QString m_taskId;
    DiffDoc m_doc;
    int m_block = 0;
    bool m_demo = false;
    bool m_canRevert = false;
};
