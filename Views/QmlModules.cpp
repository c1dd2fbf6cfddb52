// The QML modules of the views are static plugins: a program sees one only
// when it imports it. Every program that links the views gets them all from
// here; a new module adds its line.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Varnel_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Varnel_StylePlugin)
Q_IMPORT_QML_PLUGIN(Varnel_TerminalPlugin)
Q_IMPORT_QML_PLUGIN(Varnel_ScreensPlugin)
