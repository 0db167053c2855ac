// app/qt/startup.h — what the program sets up once, after the QApplication exists and before the
// window is built: fonts that look like the window's own, and Qt's Russian texts.
#pragma once

namespace velmor::qt {

// Maps the window's fonts ("MS Sans Serif", "Courier New") to installed fonts that have the
// same look and cover Cyrillic. Call once after the QApplication exists.
void InstallFontSubstitutes();
// Loads Qt's own Russian texts (dialogs, message boxes) when they are installed; true when they
// were. The program works without them.
bool InstallTranslations();

}  // namespace velmor::qt
