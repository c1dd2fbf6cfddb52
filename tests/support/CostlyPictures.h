#pragma once

#include <QByteArray>

// Pictures that pass every check made before drawing and still cost the
// decoder minutes, or declare more pixels than any picture the app shows.
namespace CostlyPictures {

// One path of many short subpaths, every one dashed in tiny steps: about
// `bytes` long (a few kilobytes already draw for a second or more).
QByteArray dashedPath(int bytes = 600 * 1024);
// `count` thick circles, each dashed in tiny steps.
QByteArray dashedCircles(int count = 7000);
// A valid RGBA PNG of side × side pixels (12000: 144 million, which Qt's
// reader decodes in over a second, scaling while it reads).
QByteArray hugePng(int side = 12000);

} // namespace CostlyPictures
