// The program's languages: Qt's own dialogs and the texts of the newer
// windows follow the system's language; the data, title, chart and
// references windows keep their designed texts whatever it is.
#pragma once

class QCoreApplication;
class QLocale;

namespace brindavel {

// Installs Qt's translation (Save dialogs, message boxes) and the program's
// own for locale, where they exist; English stays where neither does.
void installTranslations(QCoreApplication &app, const QLocale &locale);

} // namespace brindavel
