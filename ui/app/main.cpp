#include "ui/app/startup.h"
#include "ui/app/translations.h"
#include "ui/navigation/windownavigator.h"

#include "core/element/element_record.h"
#include "core/physics/xraylib_data.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Typed in a terminal anywhere, the installed program still finds element
// files: without a Data here it moves into its installed share folder,
// found relative to the executable so that any install prefix works.
void enterInstalledDataHomeWhenNoData() {
  const QString data =
      QString::fromUtf8(brindavel::kDataFolder.data(), qsizetype(brindavel::kDataFolder.size()));
  if (QDir(data).exists())
    return;
  const QString home = QDir(QCoreApplication::applicationDirPath())
                           .absoluteFilePath(QStringLiteral(BRINDAVEL_INSTALLED_HOME));
  if (QDir(home).exists(data))
    QDir::setCurrent(home);
}

// --version and --help answer in the terminal before any window or display.
std::optional<int> answerInTerminal(int argc, char *argv[]) {
  if (argc != 2)
    return std::nullopt;
  const std::string_view asked = argv[1];
  std::string text;
  if (asked == "--version") {
    const std::string loaded = brindavel::xraylib::loadedFrom();
    text = "brindavel " BRINDAVEL_VERSION "\nxraylib " BRINDAVEL_XRL_VERSION
           " (the line table was built with it)\nxraylib at run time: " +
           (loaded.empty() ? "not loaded (" + std::string(brindavel::xraylib::loadError()) + ")"
                           : loaded) +
           "\n";
  } else if (asked == "--help" || asked == "-h") {
    text = "usage: brindavel [SPECTRUM...] [Qt options]\n"
           "       brindavel --help | --version\n"
           "The characteristic X-ray data of H to U in windows; spectrum files given\n"
           "open over the title window. See brindavel(1).\n";
  } else {
    return std::nullopt;
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return 0;
  std::fprintf(stderr, "brindavel: cannot write the output: %s\n", std::strerror(errno));
  return 74; // EX_IOERR
}

} // namespace

int main(int argc, char *argv[]) {
  if (const auto answered = answerInTerminal(argc, argv))
    return *answered;
  QApplication app(argc, argv);
  enterInstalledDataHomeWhenNoData();
  brindavel::installTranslations(app, QLocale::system());
  brindavel::setUpApplication();
  brindavel::WindowNavigator navigator;
  brindavel::registerWindows(navigator);
  navigator.show(brindavel::WindowId::Title);
  // `brindavel FILE...`: spectra to look at, opened over the title window.
  const QStringList files = QApplication::arguments().mid(1);
  if (!files.isEmpty())
    brindavel::openSpectrumFiles(navigator, files);
  return QApplication::exec();
}
