// The program's own top-level windows told to screen readers as windows
// (AT-SPI "frame"), not as the bare "filler" a plain QWidget reports.
#pragma once

namespace brindavel {

// Once, before the first window is shown.
void exposeWindowsAsWindows();

} // namespace brindavel
