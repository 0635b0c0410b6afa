// What the program knows at start: how to build each of its windows.
#pragma once

namespace brindavel {

class WindowNavigator;

// One factory per window; the title window is the one shown first.
void registerWindows(WindowNavigator &navigator);

} // namespace brindavel
