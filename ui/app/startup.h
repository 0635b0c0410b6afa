// What the program knows at start: how to build each of its windows.
#pragma once

#include <QStringList>

namespace brindavel {

class WindowNavigator;

// The application-wide settings the windows rely on; call once, right
// after the QApplication is made.
void setUpApplication();

// One factory per window; the title window is the one shown first.
void registerWindows(WindowNavigator &navigator);

// Shows the measured spectra window with these files added: files dropped
// on any window, and those named on the command line.
void openSpectrumFiles(WindowNavigator &navigator, const QStringList &paths);

} // namespace brindavel
