#include <QApplication>
#include <QSettings>
#include <QStringList>
#include <QTimer>

#include "app/qt/startup.h"
#include "app/qt/tform1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velmor"));
  velmor::qt::InstallFontSubstitutes();
  velmor::qt::InstallTranslations();  // without them, Qt's own dialogs speak English
  velmor::qt::TForm1 Form1;
  // "Недавние файлы" and the variant search's time limit are kept between runs
  // (~/.config/velmor/velmor.conf).
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmor"),
                     QStringLiteral("velmor"));
  Form1.SetRecentFiles(settings.value(QStringLiteral("recentFiles")).toStringList());
  Form1.SetSearchTimeLimit(
      settings.value(QStringLiteral("searchTimeLimit"), velmor::app::Form::kDefaultSearchTimeLimit)
          .toDouble());
  QObject::connect(&Form1, &velmor::qt::TForm1::searchTimeLimitChanged, &Form1,
                   [&settings](double seconds) {
                     settings.setValue(QStringLiteral("searchTimeLimit"), seconds);
                   });
  QObject::connect(&Form1, &velmor::qt::TForm1::recentFilesChanged, &Form1,
                   [&settings](const QStringList& files) {
                     settings.setValue(QStringLiteral("recentFiles"), files);
                   });
  Form1.show();
  // velmor FILE: the file is opened as "Открыть" would open it.
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) {
    const QString file = arguments.at(1);
    QTimer::singleShot(0, &Form1, [&Form1, file] { Form1.OpenFile(file); });
  }
  return QApplication::exec();
}
