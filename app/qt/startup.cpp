/*
 * Sets up application-wide Qt state: translators that are installed on the application object and
 * substitute families for the window's two fonts.
 */
#include "app/qt/startup.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/qt/tform1_parts.h"

namespace velmor::qt {

bool InstallTranslations() {
  bool loaded = false;
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_ru", "qt_ru"}) {
    // The application owns the translator, so a loaded one lasts as long as it does, and one that
    // fails to load is deleted at once.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QString::fromLatin1(name), dir)) {
      QCoreApplication::installTranslator(translator);
      loaded = true;
    } else {
      delete translator;
    }
  }
  // One loaded catalogue is enough; with none, the default locale stays as it was.
  if (loaded) QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  return loaded;
}

void InstallFontSubstitutes() {
  QFont::insertSubstitutions(QString::fromLatin1(kWindowFont),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QString::fromLatin1(kGridFont), {QStringLiteral("Liberation Mono"),
                                                              QStringLiteral("DejaVu Sans Mono")});
}

}  // namespace velmor::qt
