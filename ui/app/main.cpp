#include "ui/app/standardinput.h"
#include "ui/app/startup.h"
#include "ui/app/translations.h"
#include "ui/navigation/localfilename.h"
#include "ui/navigation/windownavigator.h"
#include "ui/windows/spectrumwindow.h"

#include "core/citations.h"
#include "core/element/element_record.h"
#include "core/physics/xraylib_data.h"
#include "core/platform/platform.h"

#include <QApplication>
#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kUsage = "usage: brindavel [Qt options] [--] [SPECTRUM...]\n"
                                    "       brindavel --help | --version\n";

// --version and --help answer in the terminal before any window or display.
std::optional<int> answerInTerminal(int argc, char *argv[]) {
  if (argc != 2)
    return std::nullopt;
  const std::string_view asked = argv[1];
  std::string text;
  if (asked == "--version") {
    const std::string loaded = brindavel::xraylib::loadedFrom();
    text = "brindavel " BRINDAVEL_VERSION "\nxraylib " + std::string(brindavel::xraylibVersion()) +
           " (the line table was built with it)\nxraylib at run time: " +
           (loaded.empty() ? "not loaded (" + std::string(brindavel::xraylib::loadError()) + ")"
                           : loaded) +
           "\nModels and data:\n" + brindavel::citationLines();
  } else if (asked == "--help" || asked == "-h") {
    text = std::string(kUsage) +
           "The characteristic X-ray data of H to U in windows; spectrum files given\n"
           "open over the title window, relative to the working directory. The\n"
           "element files: Data in the working directory, else the installed ones.\n"
           "Exit status: 0 done, 64 an unknown option, 74 the output could not be\n"
           "written. See brindavel(1).\n";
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
  // As the command-line tools: an option no one takes is a usage error, not a file.
  if (const std::string unknown =
          brindavel::unknownOption(std::span<char *const>(argv + 1, std::size_t(argc - 1)));
      !unknown.empty()) {
    std::fprintf(stderr, "brindavel: unknown option %s\n%s", unknown.c_str(), kUsage.data());
    return 64; // EX_USAGE
  }
  QApplication app(argc, argv);
  brindavel::chooseDataFolder(BRINDAVEL_INSTALLED_HOME);
  brindavel::installTranslations(app, QLocale::system());
  brindavel::setUpApplication();
  brindavel::WindowNavigator navigator;
  brindavel::registerWindows(navigator);
  navigator.show(brindavel::WindowId::Title);
  // `brindavel FILE...`: spectra to look at, opened over the title window;
  // from argv as QApplication left it (without Qt's options), not from
  // arguments(), which has lost the bytes of a name that is not UTF-8.
  QStringList files =
      brindavel::commandLineFiles(std::span<char *const>(argv + 1, std::size_t(argc - 1)));
  // `-` (or /dev/stdin): the spectrum piped in, read while the windows run.
  const qsizetype piped = files.removeIf([](const QString &file) {
    return brindavel::platform::isStandardInput(brindavel::localFileBytes(file).toStdString());
  });
  if (!files.isEmpty())
    brindavel::openSpectrumFiles(navigator, files);
  if (piped > 0)
    brindavel::StandardInputReader::readStandardInput(
        [&navigator](brindavel::StandardInputReader::Result read) {
          if (!read)
            std::fprintf(stderr, "brindavel: %s\n", read.error().c_str());
          if (auto *window = qobject_cast<brindavel::SpectrumWindow *>(
                  navigator.show(brindavel::WindowId::Spectrum)))
            window->openSpectrum(std::move(read), QStringLiteral("-"));
        },
        &app);
  return QApplication::exec();
}
