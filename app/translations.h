// Qt's own texts (the buttons of message boxes, the context menu of the fields) in the user's
// language, from Debian's Qt translations.
#pragma once

#include <QLocale>

namespace zunk {

// Installs Qt's translations for `locale` into the application; false when there are none.
bool InstallQtTranslations(const QLocale& locale = QLocale::system());

}  // namespace zunk
