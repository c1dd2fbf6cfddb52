#pragma once

#include <QStringList>

class QQuickItem;

// The text a person reads under `root`: one entry per visible Text or
// TextEdit, as plain text (rich text without its markup), in tree order.
// Screen tests use it to see that an agent's Markdown is drawn, not shown
// with its markers.
QStringList shownTexts(QQuickItem *root);
