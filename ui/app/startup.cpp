#include "ui/app/startup.h"

#include "ui/navigation/localfilename.h"
#include "ui/navigation/windownavigator.h"
#include "ui/style/style.h"
#include "ui/widgets/accessiblewindow.h"
#include "ui/widgets/elementset.h"
#include "ui/windows/absorptionwindow.h"
#include "ui/windows/alllineswindow.h"
#include "ui/windows/chartwindow.h"
#include "ui/windows/datawindow.h"
#include "ui/windows/emissionwindow.h"
#include "ui/windows/linefinderwindow.h"
#include "ui/windows/periodictablewindow.h"
#include "ui/windows/referenceswindow.h"
#include "ui/windows/spectrumwindow.h"
#include "ui/windows/titlewindow.h"

#include <QApplication>

#include <algorithm>
#include <array>

namespace brindavel {

void setUpApplication() {
  // Fusion draws the buttons' light-yellow background on every desktop.
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setWindowIcon(programIcon());
  // The navigator decides when the program ends.
  QApplication::setQuitOnLastWindowClosed(false);
  // Where the windows' sizes and places and the last folder saved to are kept.
  QApplication::setOrganizationName(QStringLiteral("Brindavel"));
  QApplication::setApplicationName(QStringLiteral("brindavel"));
}

void registerWindows(WindowNavigator &navigator) {
  exposeWindowsAsWindows();
  using OnFrameClose = WindowNavigator::OnFrameClose;
  // Closing the title or the data window through the frame would leave the
  // program without a window to come back to, so it ends the program.
  navigator.registerWindow(
      WindowId::Title, [&navigator] { return new TitleWindow(navigator); },
      OnFrameClose::EndProgram);
  navigator.registerWindow(
      WindowId::Main, [&navigator] { return DataWindow::create(navigator); },
      OnFrameClose::EndProgram);
  navigator.registerWindow(WindowId::Chart, [&navigator] { return new ChartWindow(navigator); });
  navigator.registerWindow(WindowId::References,
                           [&navigator] { return new ReferencesWindow(navigator); });
  navigator.registerWindow(WindowId::LineFinder,
                           [&navigator] { return new LineFinderWindow(navigator); });
  navigator.registerWindow(WindowId::AllLines,
                           [&navigator] { return new AllLinesWindow(navigator); });
  navigator.registerWindow(WindowId::Absorption,
                           [&navigator] { return new AbsorptionWindow(navigator); });
  // The set outlives the two windows that share it: closing one through its
  // frame keeps the set for the next showing.
  auto *set = new ElementSet(&navigator);
  navigator.registerWindow(WindowId::PeriodicTable,
                           [&navigator, set] { return new PeriodicTableWindow(navigator, *set); });
  navigator.registerWindow(WindowId::Emission,
                           [&navigator, set] { return new EmissionWindow(navigator, *set); });
  navigator.registerWindow(WindowId::Spectrum,
                           [&navigator, set] { return new SpectrumWindow(navigator, *set); });
  navigator.setFileDropHandler(
      [&navigator](const QStringList &paths) { openSpectrumFiles(navigator, paths); });
}

QStringList commandLineFiles(std::span<char *const> arguments) {
  QStringList files;
  bool dashes = false;
  for (const char *argument : arguments) {
    if (!dashes && std::string_view(argument) == "--") {
      dashes = true;
      continue;
    }
    files.append(localFileName(QByteArrayView(argument)));
  }
  return files;
}

std::string unknownOption(std::span<char *const> arguments) {
  // QGuiApplication's and QApplication's options (Qt 6.4), those with a value first.
  constexpr std::array<std::string_view, 14> kWithValue = {
      "-platform",     "-platformpluginpath", "-platformtheme", "-plugin",     "-qwindowgeometry",
      "-qwindowtitle", "-qwindowicon",        "-style",         "-stylesheet", "-session",
      "-display",      "-geometry",           "-qmljsdebugger", "-name"};
  constexpr std::array<std::string_view, 5> kAlone = {"-reverse", "-widgetcount", "-nograb",
                                                      "-dograb", "-sync"};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (argument == "--")
      return {};
    if (argument.size() < 2 || argument.front() != '-')
      continue;
    // Qt takes its options with one dash or two, a value after "=" or apart.
    std::string_view name = argument.substr(argument.starts_with("--") ? 1 : 0);
    const bool joined = name.find('=') != std::string_view::npos;
    name = name.substr(0, name.find('='));
    if (std::ranges::find(kAlone, name) != kAlone.end())
      continue;
    if (std::ranges::find(kWithValue, name) != kWithValue.end()) {
      i += joined ? 0 : 1;
      continue;
    }
    return std::string(argument);
  }
  return {};
}

FoundDataFolder chooseDataFolder(std::string_view installedHome) {
  FoundDataFolder found = findDataFolder(installedHome);
  useDataFolder(found.path);
  return found;
}

void openSpectrumFiles(WindowNavigator &navigator, const QStringList &paths) {
  if (auto *window = qobject_cast<SpectrumWindow *>(navigator.show(WindowId::Spectrum)))
    window->openFiles(paths);
}

} // namespace brindavel
