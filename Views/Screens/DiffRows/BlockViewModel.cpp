/*
 * Derives all that a changed block shows from its inputs at each read, so no derived value is
 * stored and one changed signal covers every property. The document and the block index arrive
 * separately, so valid() guards the lookups made here: rows, counts and buttons fall back to
 * empty, zero or disabled while the index doesn't fit. revert() and sendRedo() check their
 * button's condition again before they pass the block on to the diff actions.
 */
#include "BlockViewModel.h"

#include "DiffActions/BlockPatch.h"
#include "DiffActions/BlockRevert.h"
#include "DiffActions/RedoRequest.h"
#include "Foundation/IdText.h"
#include "Store/AppStore.h"

BlockViewModel::BlockViewModel(QObject *parent) : QObject(parent) {}

void BlockViewModel::setTaskId(const QString &id)
{
    if (id == m_taskId)
        return;
    m_taskId = id;
    Q_EMIT changed();
}

void BlockViewModel::setDoc(const QVariant &doc)
{
    // A variant that can't be converted to a DiffDoc yields a default-constructed one, which then
    // replaces the current document.
    const DiffDoc next = doc.value<DiffDoc>();
    if (next == m_doc)
        return;
    m_doc = next;
    Q_EMIT changed();
}

void BlockViewModel::setBlock(int block)
{
    if (block == m_block)
        return;
    m_block = block;
    Q_EMIT changed();
}

void BlockViewModel::setDemo(bool demo)
{
    if (demo == m_demo)
        return;
    m_demo = demo;
    Q_EMIT changed();
}

void BlockViewModel::setCanRevert(bool can)
{
    if (can == m_canRevert)
        return;
    m_canRevert = can;
    Q_EMIT changed();
}

bool BlockViewModel::valid() const
{
    // Document and index can be out of step for a moment: a new document with 2 blocks while the
    // index is still 5 makes this false until setBlock() follows.
    return m_block >= 0 && m_block < m_doc.blocks().size();
}

QVariantList BlockViewModel::lines() const
{
    QVariantList out;
    if (!valid())
        return out;
    const IntRange range = m_doc.blocks().at(m_block).range;
    // The upper bound is exclusive: a range from 4 to 7 gives the rows 4, 5 and 6.
    for (int i = range.lower; i < range.upper; ++i)
        out << i;
    return out;
}

QVariantList BlockViewModel::pairs() const
{
    QVariantList out;
    if (!valid())
        return out;
    for (const SidePair &pair : DiffDoc::pairs(m_doc.blocks().at(m_block)))
        out << QVariantMap{{QStringLiteral("left"), pair.left.value_or(-1)},
                           {QStringLiteral("right"), pair.right.value_or(-1)}};
    return out;
}

int BlockViewModel::deleted() const
{
    return valid() ? int(m_doc.blocks().at(m_block).dels.size()) : 0;
}

int BlockViewModel::added() const
{
    return valid() ? int(m_doc.blocks().at(m_block).adds.size()) : 0;
}

QString BlockViewModel::rangeLabel() const
{
    return BlockPatch::rangeLabel(m_doc, m_block);
}

bool BlockViewModel::revertEnabled() const
{
    return valid() && m_canRevert;
}

QString BlockViewModel::revertTip() const
{
    if (m_canRevert)
        return QStringLiteral("Volta só estas linhas (") + rangeLabel() + QStringLiteral(") e salva como um passo novo");
    if (!BlockPatch::patchable(m_doc))
        return QStringLiteral("Arquivo novo, apagado ou renomeado: clique com o botão direito no arquivo pra voltar "
                              "ele inteiro");
    // The file itself could be cut into patches: what keeps the undo away
    // is the task, or the whole file not having arrived yet.
    const AppStore *store = AppStore::shared();
    // Without a store or a matching task there is nothing to blame on the task, so the tip falls
    // through to the waiting text.
    const std::optional<TaskItem> task = store ? store->task(IdText::from(m_taskId)) : std::nullopt;
    if (task && !BlockRevert::offeredFor(*task))
        return QStringLiteral("Nesta tarefa não dá pra desfazer um trecho sozinho: nenhum passo guardaria a volta");
    return QStringLiteral("Espere o arquivo inteiro carregar pra desfazer um trecho");
}

bool BlockViewModel::redoEnabled() const
{
    // canRevert plays no part here: a block that can't be undone may still be sent back to the
    // agent.
    return valid() && !m_demo;
}

QString BlockViewModel::redoTip() const
{
    return QStringLiteral("Escreve no terminal do agente pedindo pra refazer ") + rangeLabel() + QStringLiteral(" de ")
        + m_doc.path();
}

QString BlockViewModel::composerHeader() const
{
    return m_doc.path() + QStringLiteral(" · ") + rangeLabel();
}

void BlockViewModel::revert()
{
    AppStore *store = AppStore::shared();
    // QML can call this whatever the button shows, so the condition is tested again, and the store
    // must be non-null before it is dereferenced below.
    if (!store || !revertEnabled())
        return;
    BlockRevert::revertBlock(*store, IdText::from(m_taskId), m_doc, m_block);
}

void BlockViewModel::sendRedo(const QString &note)
{
    AppStore *store = AppStore::shared();
    if (!store || !redoEnabled())
        return;
    // Runs on; the request reports its own failure in the store's alert.
    RedoRequest::send(store, IdText::from(m_taskId), m_doc, m_block, note);
}
