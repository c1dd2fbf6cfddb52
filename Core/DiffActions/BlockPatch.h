#pragma once

// One changed block of a diff document cut out as a patch of its own, and
// the human label of a block's lines. Pure functions of the document.

#include <QString>

#include <optional>

class DiffDoc;

namespace BlockPatch {

// Whether blocks of the document can be cut as patches: it has blocks and
// no note line (a new, deleted, binary or renamed file, or a cut diff).
bool patchable(const DiffDoc &doc);

// The unified patch of block `block` with up to `context` unchanged lines
// on each side, byte for byte as the document holds the lines (carriage
// returns included), with git's missing-newline markers where the context
// reaches a file end without one. Nothing when the document is not
// patchable or the index is not one of its blocks.
std::optional<QString> patch(const DiffDoc &doc, int block, int context);

// A path as git writes it in a patch header: unchanged, or in double quotes
// with C escapes when it holds a quote, a backslash or a control character.
QString quotedPath(const QString &path);

// The lines a block covers, as a person reads them: "linha 7", "linhas
// 12–18", "a linha 7 que saíu", "as linhas 7–9 que saíram", or "o trecho 3"
// for a block without numbers (or an index that is none of the document's).
QString rangeLabel(const DiffDoc &doc, int block);

} // namespace BlockPatch
