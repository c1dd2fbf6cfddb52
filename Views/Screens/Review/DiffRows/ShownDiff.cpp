/*
 * Swaps the shown document by pointer identity and announces each change.
 */
#include "ShownDiff.h"

ShownDiff::ShownDiff(QObject *parent) : QObject(parent) {}

void ShownDiff::setDocument(std::shared_ptr<const DiffDoc> doc)
{
    if (doc == m_doc)
        return;
    m_doc = std::move(doc);
    Q_EMIT changed();
}
