#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

// The agents' makers' logo marks as vector outlines in a 24 x 24 box (origin
// top-left, y down). Each mark is parsed once, on first use, and kept.
namespace BrandPaths {

const char *claudeData();
const char *openaiData();
const char *geminiData();

const QPainterPath &claudePath();
const QPainterPath &openaiPath();
const QPainterPath &geminiPath();

// The mark of an agent kind ("claude", "codex", "gemini"); an empty path for
// the kinds drawn with a symbol instead.
QPainterPath forKind(const QString &kind);

// Fits a 24 x 24 outline into r: scaled uniformly to the shorter side and
// centred; nothing is cropped.
QPainterPath fitted(const QPainterPath &base, const QRectF &r);

} // namespace BrandPaths
