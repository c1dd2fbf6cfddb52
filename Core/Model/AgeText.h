#pragma once

#include <QString>
#include <QtGlobal>

// The short age of something, from whole seconds: "agora" under 10 s, then
// "42s", "5m", "3h", "2d".
QString ageText(qint64 seconds);
