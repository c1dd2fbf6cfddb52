#pragma once

// Qt's own words in the app's language. The screens are written in
// Brazilian Portuguese whatever the system's locale is, so the texts Qt
// itself draws (the folder chooser's "Look in:", standard buttons, context
// menus of text fields) are loaded in Brazilian Portuguese too, from the
// translations installed with Qt.

class QCoreApplication;

namespace QtTranslations {

// Installs the catalogue on `app`, where the translation is the one the
// app's own texts follow; false when Qt's Brazilian Portuguese catalogue is
// not installed (Qt's English shows then).
bool install(QCoreApplication &app);

} // namespace QtTranslations
