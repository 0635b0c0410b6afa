#include "ui/app/startup.h"

#include "ui/navigation/windownavigator.h"
#include "ui/style/style.h"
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

void openSpectrumFiles(WindowNavigator &navigator, const QStringList &paths) {
  if (auto *window = qobject_cast<SpectrumWindow *>(navigator.show(WindowId::Spectrum)))
    window->openFiles(paths);
}

} // namespace brindavel
