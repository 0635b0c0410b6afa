#include "ui/app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace brindavel {

void installTranslations(QCoreApplication &app, const QLocale &locale) {
  // Qt's own, from the system's Qt (qt6-translations-l10n).
  auto *qt = new QTranslator(&app);
  if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  else
    delete qt;
  // The program's, built into it.
  auto *own = new QTranslator(&app);
  if (own->load(locale, QStringLiteral("brindavel"), QStringLiteral("_"), QStringLiteral(":/i18n")))
    QCoreApplication::installTranslator(own);
  else
    delete own;
}

} // namespace brindavel
