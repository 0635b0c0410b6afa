// Renders the windows to PNG for a look at them. Run it in the folder that holds Data.
//   brindavel-snapshot OUTDIR [FILE]
//     form3.png, form1-empty.png and, with FILE picked from Data, form1.png.
//   brindavel-snapshot --set OUTDIR SYMBOLS [FROM TO [log]]
//     the periodic table, the line finder at 2.3078 keV, lead's lines and
//     edges and the overlaps-and-spectrum window for the set ("S Mo Pb") to
//     PNG (emission-zoomed.png with a range), and the plot to SVG.
//   brindavel-snapshot --spectrum OUTDIR SYMBOLS FILE...
//     the measured-spectrum window with the files open and the set's lines
//     marked, escapes and sums shown, to spectrum.png.
//   brindavel-snapshot --model OUTDIR FILE [TO_KEV]
//     the measured-spectrum window with FILE and the model of its
//     composition laid over it, on a log scale up to TO_KEV, to
//     spectrum-model.png.
//   brindavel-snapshot --absorption OUTDIR [ABSORBER ENERGY THICKNESS]
//     the absorption window to absorption.png.
//   brindavel-snapshot --detector OUTDIR SYMBOLS WINDOW CRYSTAL
//     the spectrum window behind the window and crystal of those indexes in
//     their boxes, to emission-detector.png.
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"
#include "ui/plot/emissionplot.h"
#include "ui/windows/absorptionwindow.h"
#include "ui/windows/datawindow.h"
#include "ui/windows/emissionwindow.h"
#include "ui/windows/identificationpanel.h"
#include "ui/windows/periodictablewindow.h"
#include "ui/windows/spectrumwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QShortcut>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace brindavel;

namespace {

// A message box or a picture that cannot be written counts as a failure.
struct Snapshot {
  explicit Snapshot(const char *outDir)
      : out(QString::fromLocal8Bit(outDir)), navigator({[this](QWidget *, const QString &message) {
                                                          QTextStream(stderr) << message << '\n';
                                                          ++failures;
                                                        },
                                                        [](int) {}}) {
    registerWindows(navigator);
  }

  void save(QWidget *window, const char *name) {
    QApplication::processEvents();
    if (!window || !window->grab().save(out.filePath(QString::fromLatin1(name))))
      ++failures;
  }

  void hover(QWidget *widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }

  QDir out;
  int failures = 0;
  WindowNavigator navigator;
};

// argv: OUTDIR [FILE]
int dataWindows(Snapshot &s, int argc, char *argv[]) {
  s.save(s.navigator.show(WindowId::Title), "form3.png");
  s.navigator.show(WindowId::Main);
  s.save(s.navigator.window(WindowId::Main), "form1-empty.png");
  if (argc > 1) {
    auto *list =
        s.navigator.window(WindowId::Main)->findChild<QListView *>(QStringLiteral("File1"));
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(); ++row)
      names << list->model()->index(row, 0).data().toString();
    const auto row = names.indexOf(QString::fromLocal8Bit(argv[1]));
    if (row < 0) {
      std::fprintf(stderr, "%s is not in Data\n", argv[1]);
      return 1;
    }
    list->setCurrentIndex(list->model()->index(int(row), 0));
    s.save(s.navigator.window(WindowId::Main), "form1.png");
  }
  return 0;
}

// argv: OUTDIR SYMBOLS [FROM TO [log]]
void setWindows(Snapshot &s, int argc, char *argv[]) {
  auto *table = qobject_cast<PeriodicTableWindow *>(s.navigator.show(WindowId::PeriodicTable));
  auto *symbols = table->findChild<QLineEdit *>(QStringLiteral("Symbols"));
  symbols->setText(QString::fromLocal8Bit(argv[1]));
  QTest::keyClick(symbols, Qt::Key_Return);
  // The pointer over molybdenum shows its strongest lines.
  s.hover(table->table(), table->table()->cellRect(42).center());
  s.save(table, "periodictable.png");

  // The finder, whose button opens the table, at sulphur's Kα1; then lead's
  // lines and edges, which follow the data window.
  QWidget *finder = s.navigator.show(WindowId::LineFinder);
  finder->findChild<QLineEdit *>(QStringLiteral("Energy"))->setText(QStringLiteral("2.3078"));
  s.save(finder, "linefinder.png");
  if (auto *data = qobject_cast<DataWindow *>(s.navigator.show(WindowId::Main));
      data && data->selectFile("82-Pb.dat")) {
    for (QShortcut *key : data->findChildren<QShortcut *>())
      if (key->key() == QKeySequence(Qt::CTRL | Qt::Key_L))
        emit key->activated();
    s.save(s.navigator.window(WindowId::AllLines), "alllines.png");
  }

  auto *spectrum = qobject_cast<EmissionWindow *>(s.navigator.show(WindowId::Emission));
  if (!spectrum->waitForAnswer()) {
    QTextStream(stderr) << "the simulated spectrum did not finish\n";
    ++s.failures;
  }
  if (argc > 4)
    spectrum->findChild<QCheckBox *>(QStringLiteral("Logarithmic"))->setChecked(true);
  if (argc > 3)
    spectrum->plot()->setView(QString::fromLocal8Bit(argv[2]).toDouble(),
                              QString::fromLocal8Bit(argv[3]).toDouble());
  EmissionPlot *plot = spectrum->plot();
  s.hover(plot, QPoint(int(plot->xOf(2.3078)), plot->plotArea().center().y()));
  s.save(spectrum, argc > 3 ? "emission-zoomed.png" : "emission.png");
  if (spectrum->saveTo(s.out.filePath(QStringLiteral("emission-plot.svg"))))
    ++s.failures;
}

// argv: OUTDIR SYMBOLS FILE...
void spectrumWindow(Snapshot &s, int argc, char *argv[]) {
  auto *table = qobject_cast<PeriodicTableWindow *>(s.navigator.show(WindowId::PeriodicTable));
  auto *symbols = table->findChild<QLineEdit *>(QStringLiteral("Symbols"));
  symbols->setText(QString::fromLocal8Bit(argv[1]));
  QTest::keyClick(symbols, Qt::Key_Return);
  auto *window = qobject_cast<SpectrumWindow *>(s.navigator.show(WindowId::Spectrum));
  for (int i = 2; i < argc; ++i)
    if (!window->openFile(QString::fromLocal8Bit(argv[i]))) {
      QTextStream(stderr) << window->lastError() << '\n';
      ++s.failures;
    }
  window->setCurrentIndex(0);
  window->findChild<QCheckBox *>(QStringLiteral("EscapesAndSums"))->setChecked(true);
  // The identification runs beside the window: the picture shows its answer.
  if (!window->identifier()->waitForIdentification()) {
    QTextStream(stderr) << "the identification did not finish\n";
    ++s.failures;
  }
  EmissionPlot *plot = window->plot();
  s.hover(plot, QPoint(int(plot->xOf(1.74)), plot->plotArea().center().y()));
  s.save(window, "spectrum.png");
}

// argv: OUTDIR FILE [TO_KEV]
void modelWindow(Snapshot &s, int argc, char *argv[]) {
  auto *window = qobject_cast<SpectrumWindow *>(s.navigator.show(WindowId::Spectrum));
  if (!window->openFile(QString::fromLocal8Bit(argv[1]))) {
    QTextStream(stderr) << window->lastError() << '\n';
    ++s.failures;
    return;
  }
  window->identifier()->waitForIdentification();
  window->findChild<QCheckBox *>(QStringLiteral("Logarithmic"))->setChecked(true);
  window->findChild<QCheckBox *>(QStringLiteral("Model"))->setChecked(true);
  if (!window->modelOverlay()) {
    QTextStream(stderr) << window->modelCaption() << '\n';
    ++s.failures;
  }
  window->plot()->setView(0.1, argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 10.0);
  QTextStream(stdout) << window->modelCaption() << '\n';
  s.save(window, "spectrum-model.png");
}

// argv: OUTDIR SYMBOLS WINDOW CRYSTAL
void detectorWindow(Snapshot &s, int argc, char *argv[]) {
  auto *table = qobject_cast<PeriodicTableWindow *>(s.navigator.show(WindowId::PeriodicTable));
  auto *symbols = table->findChild<QLineEdit *>(QStringLiteral("Symbols"));
  symbols->setText(QString::fromLocal8Bit(argv[1]));
  QTest::keyClick(symbols, Qt::Key_Return);
  auto *spectrum = qobject_cast<EmissionWindow *>(s.navigator.show(WindowId::Emission));
  if (argc > 3) {
    spectrum->findChild<QComboBox *>(QStringLiteral("Window"))->setCurrentIndex(atoi(argv[2]));
    spectrum->findChild<QComboBox *>(QStringLiteral("Crystal"))->setCurrentIndex(atoi(argv[3]));
  }
  if (!spectrum->waitForAnswer())
    ++s.failures;
  s.save(spectrum, "emission-detector.png");
}

// argv: OUTDIR SYMBOLS WEIGHTS: electron excitation at 20 kV, take-off 35°,
// the polymer window, the continuum, a log scale.
void electronWindow(Snapshot &s, int, char *argv[]) {
  auto *table = qobject_cast<PeriodicTableWindow *>(s.navigator.show(WindowId::PeriodicTable));
  auto *symbols = table->findChild<QLineEdit *>(QStringLiteral("Symbols"));
  symbols->setText(QString::fromLocal8Bit(argv[1]));
  QTest::keyClick(symbols, Qt::Key_Return);
  auto *spectrum = qobject_cast<EmissionWindow *>(s.navigator.show(WindowId::Emission));
  spectrum->findChild<QLineEdit *>(QStringLiteral("Weights"))
      ->setText(QString::fromLocal8Bit(argv[2]));
  spectrum->findChild<QComboBox *>(QStringLiteral("Source"))->setCurrentIndex(1);
  spectrum->findChild<QComboBox *>(QStringLiteral("Window"))->setCurrentIndex(4); // polymer
  spectrum->findChild<QCheckBox *>(QStringLiteral("Continuum"))->setChecked(true);
  spectrum->findChild<QCheckBox *>(QStringLiteral("Logarithmic"))->setChecked(true);
  spectrum->findChild<QLineEdit *>(QStringLiteral("To"))->setText(QStringLiteral("10"));
  if (!spectrum->waitForAnswer())
    ++s.failures;
  s.save(spectrum, "emission-electron.png");
}

// argv: OUTDIR [ABSORBER ENERGY THICKNESS]
void absorptionWindow(Snapshot &s, int argc, char *argv[]) {
  QWidget *window = s.navigator.show(WindowId::Absorption);
  const char *fields[] = {"Absorber", "Energy", "Thickness"};
  for (int i = 1; i < argc && i <= 3; ++i)
    window->findChild<QLineEdit *>(QString::fromLatin1(fields[i - 1]))
        ->setText(QString::fromLocal8Bit(argv[i]));
  s.save(window, "absorption.png");
}

} // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  setUpApplication();
  // QApplication keeps argc by reference: the words after the mode are a copy.
  const bool set = argc > 1 && std::strcmp(argv[1], "--set") == 0;
  const bool absorption = argc > 1 && std::strcmp(argv[1], "--absorption") == 0;
  const bool detector = argc > 1 && std::strcmp(argv[1], "--detector") == 0;
  const bool electron = argc > 1 && std::strcmp(argv[1], "--electron") == 0;
  const bool spectrum = argc > 1 && std::strcmp(argv[1], "--spectrum") == 0;
  const bool model = argc > 1 && std::strcmp(argv[1], "--model") == 0;
  const bool mode = set || absorption || detector || spectrum || electron || model;
  const int count = argc - (mode ? 2 : 1);
  char **words = argv + (mode ? 2 : 1);
  if (count < (set || model ? 2 : spectrum || electron ? 3 : 1)) {
    std::fprintf(stderr, "usage: brindavel-snapshot OUTDIR [FILE]\n"
                         "       brindavel-snapshot --set OUTDIR SYMBOLS [FROM TO [log]]\n"
                         "       brindavel-snapshot --absorption OUTDIR [ABSORBER ENERGY "
                         "THICKNESS]\n"
                         "       brindavel-snapshot --spectrum OUTDIR SYMBOLS FILE...\n"
                         "       brindavel-snapshot --electron OUTDIR SYMBOLS WEIGHTS\n"
                         "       brindavel-snapshot --model OUTDIR FILE [TO_KEV]\n");
    return 2;
  }
  Snapshot s(words[0]);
  if (electron) {
    electronWindow(s, count, words);
  } else if (model) {
    modelWindow(s, count, words);
  } else if (spectrum) {
    spectrumWindow(s, count, words);
  } else if (set) {
    setWindows(s, count, words);
  } else if (absorption) {
    absorptionWindow(s, count, words);
  } else if (detector) {
    detectorWindow(s, count, words);
  } else if (const int code = dataWindows(s, count, words); code != 0) {
    return code;
  }
  // For a look at the real windows on an X desktop: keep them up a while.
  if (const int hold = qEnvironmentVariableIntValue("BRINDAVEL_SNAPSHOT_HOLD_MS"); hold > 0)
    QTest::qWait(hold);
  return s.failures == 0 ? 0 : 1;
}
