// What the program knows at start: how to build each of its windows.
#pragma once

namespace brindavel {

class WindowNavigator;

// The application-wide settings the windows rely on; call once, right
// after the QApplication is made.
void setUpApplication();

// One factory per window; the title window is the one shown first.
void registerWindows(WindowNavigator &navigator);

} // namespace brindavel
