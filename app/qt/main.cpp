#include <QApplication>

#include "app/qt/tform1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velmor"));
  velmor::qt::InstallFontSubstitutes();
  velmor::qt::InstallTranslations();  // without them, Qt's own dialogs speak English
  velmor::qt::TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
