// What the program knows at start: how to build each of its windows.
#pragma once

#include "core/element/data_folder.h"

#include <QStringList>

#include <span>
#include <string>
#include <string_view>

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

// The spectra named by the arguments left once Qt has taken its own (argv
// after the program's name), the first "--" dropped; each name keeps its
// bytes (localFileName), so a name that is not UTF-8 still opens.
QStringList commandLineFiles(std::span<char *const> arguments);

// The first argument after the program's name that is an option neither Qt
// nor the program takes ("--bogus"); empty when there is none. After "--"
// every argument is a file; Qt's own options (-platform, -style, ...) and
// their values pass through to Qt.
std::string unknownOption(std::span<char *const> arguments);

// Finds the element files (Data in the working directory, else the
// installed ones, installedHome relative to the program's folder) and has
// every window read them there; the working directory is left as it is.
FoundDataFolder chooseDataFolder(std::string_view installedHome);

} // namespace brindavel
