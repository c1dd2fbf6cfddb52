/*
 * Keeps one block of the shown diff ready for QML and passes its undo and redo on to BlockRevert
 * and RedoRequest. A new diff, a new block index or a change signal from the ShownDiff all lead to
 * follow, which takes the current document, refreshes both line models and emits changed. The
 * texts and counts are not stored: each read works them out from m_doc, m_block and the flags, so
 * one changed signal is enough to refresh them all.
 */
#include "BlockViewModel.h"

#include "DiffActions/BlockPatch.h"
#include "DiffActions/BlockRevert.h"
#include "DiffActions/RedoRequest.h"
#include "Foundation/IdText.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"

namespace {

// One empty document is shared by all instances. It stands in for a missing one, so the getters
// can dereference m_doc without a null check.
const std::shared_ptr<const DiffDoc> &emptyDoc()
{
    static const std::shared_ptr<const DiffDoc> none = std::make_shared<const DiffDoc>();
    return none;
}

} // namespace

BlockViewModel::BlockViewModel(QObject *parent)
    : QObject(parent)
    , m_doc(emptyDoc())
    , m_lines(new DiffLinesModel(DiffLinesModel::Layout::unified, this))
    , m_pairs(new DiffLinesModel(DiffLinesModel::Layout::sideBySide, this))
{
}

void BlockViewModel::setTaskId(const QString &id)
{
    if (id == m_taskId)
        return;
    m_taskId = id;
    Q_EMIT changed();
}

void BlockViewModel::setDiff(ShownDiff *diff)
{
    if (diff == m_diff)
        return;
    // Without this, the previous ShownDiff would go on triggering follow after it has been
    // replaced.
    if (m_diff)
        disconnect(m_diff, nullptr, this, nullptr);
    m_diff = diff;
    if (m_diff)
        connect(m_diff, &ShownDiff::changed, this, &BlockViewModel::follow);
    follow();
}

void BlockViewModel::follow()
{
    const std::shared_ptr<const DiffDoc> shown = m_diff ? m_diff->document() : nullptr;
    m_doc = shown ? shown : emptyDoc();
    m_lines->show(shown, m_block);
    m_pairs->show(shown, m_block);
    Q_EMIT changed();
}

void BlockViewModel::setBlock(int block)
{
    if (block == m_block)
        return;
    m_block = block;
    follow();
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
    // The block index is set independently of the document, so it can point past the end, for
    // example at block 3 after a change to a document with 2 blocks. The counts then read 0 and
    // both actions are off.
    return m_block >= 0 && m_block < m_doc->blocks().size();
}

int BlockViewModel::deleted() const
{
    return valid() ? int(m_doc->blocks().at(m_block).dels.size()) : 0;
}

int BlockViewModel::added() const
{
    return valid() ? int(m_doc->blocks().at(m_block).adds.size()) : 0;
}

QString BlockViewModel::rangeLabel() const
{
    return BlockPatch::rangeLabel(*m_doc, m_block);
}

bool BlockViewModel::revertEnabled() const
{
    return valid() && m_canRevert;
}

// The order of the checks matters: each text assumes the earlier reasons are ruled out. A task
// that can't be found, or a store that isn't there, falls through to the last text.
QString BlockViewModel::revertTip() const
{
    if (m_canRevert)
        return QStringLiteral("Volta só estas linhas (") + rangeLabel() + QStringLiteral(") e salva como um passo novo");
    if (!BlockPatch::patchable(*m_doc))
        return QStringLiteral("Arquivo novo, apagado ou renomeado: clique com o botão direito no arquivo pra voltar "
                              "ele inteiro");
    // The file itself could be cut into patches: what keeps the undo away
    // is the task, or the whole file not having arrived yet.
    const StoreParts &store = StoreParts::shared();
    const std::optional<TaskItem> task = store ? store.tasks->task(IdText::from(m_taskId)) : std::nullopt;
    if (task && !BlockRevert::offeredFor(*task))
        return QStringLiteral("Nesta tarefa não dá pra desfazer um trecho sozinho: nenhum passo guardaria a volta");
    return QStringLiteral("Espere o arquivo inteiro carregar pra desfazer um trecho");
}

bool BlockViewModel::redoEnabled() const
{
    // Redo doesn't depend on canRevert, so a block that can't be undone can still be sent back to
    // the agent.
    return valid() && !m_demo;
}

QString BlockViewModel::redoTip() const
{
    return QStringLiteral("Escreve no terminal do agente pedindo pra refazer ") + rangeLabel() + QStringLiteral(" de ")
        + m_doc->path();
}

QString BlockViewModel::composerHeader() const
{
    return m_doc->path() + QStringLiteral(" · ") + rangeLabel();
}

void BlockViewModel::revert()
{
    const StoreParts &store = StoreParts::shared();
    // QML can call this at any time, so the condition is tested here again and not left to the
    // button's state.
    if (!store || !revertEnabled())
        return;
    BlockRevert::revertBlock(*store.store(), IdText::from(m_taskId), *m_doc, m_block);
}

void BlockViewModel::sendRedo(const QString &note)
{
    const StoreParts &store = StoreParts::shared();
    if (!store || !redoEnabled())
        return;
    // Runs on; the request reports its own failure in the store's alert.
    RedoRequest::send(store.store(), IdText::from(m_taskId), *m_doc, m_block, note);
}
