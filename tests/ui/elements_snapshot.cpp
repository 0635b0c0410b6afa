// Renders the periodic table, the line finder and the overlaps-and-spectrum
// window for a set to PNG, and the plot to SVG: elements-snapshot OUTDIR "S Mo Pb" [FROM TO [log]].
// Run it in the folder that holds Data.
#include "periodictablewindow.h"
#include "spectrumplot.h"
#include "spectrumwindow.h"
#include "startup.h"
#include "windownavigator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTextStream>

#include <cstdio>

using namespace brindavel;

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  setUpApplication();
  if (argc < 3) {
    std::fprintf(stderr, "usage: elements-snapshot OUTDIR SYMBOLS [FROM TO]\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  int failures = 0;
  WindowNavigator navigator({[&](QWidget *, const QString &message) {
                               QTextStream(stderr) << message << '\n';
                               ++failures;
                             },
                             [](int) {}});
  registerWindows(navigator);
  auto *table = qobject_cast<PeriodicTableWindow *>(navigator.show(WindowId::PeriodicTable));
  auto *symbols = table->findChild<QLineEdit *>(QStringLiteral("Symbols"));
  symbols->setText(QString::fromLocal8Bit(argv[2]));
  QTest::keyClick(symbols, Qt::Key_Return);
  // The pointer over molybdenum shows its strongest lines.
  const QPoint mo = table->table()->cellRect(42).center();
  QMouseEvent move(QEvent::MouseMove, mo, table->table()->mapToGlobal(mo), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(table->table(), &move);
  QApplication::processEvents();
  if (!table->grab().save(out.filePath(QStringLiteral("periodictable.png"))))
    ++failures;

  // The finder, whose button opens the table.
  QWidget *finder = navigator.show(WindowId::LineFinder);
  QApplication::processEvents();
  if (!finder->grab().save(out.filePath(QStringLiteral("linefinder.png"))))
    ++failures;

  auto *spectrum = qobject_cast<SpectrumWindow *>(navigator.show(WindowId::Spectrum));
  if (argc > 5)
    spectrum->findChild<QCheckBox *>(QStringLiteral("Logarithmic"))->setChecked(true);
  if (argc > 4)
    spectrum->plot()->setView(QString::fromLocal8Bit(argv[3]).toDouble(),
                              QString::fromLocal8Bit(argv[4]).toDouble());
  SpectrumPlot *plot = spectrum->plot();
  const QPoint at(int(plot->xOf(2.3078)), plot->plotArea().center().y());
  QMouseEvent hover(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(plot, &hover);
  QApplication::processEvents();
  if (!spectrum->grab().save(out.filePath(QStringLiteral("spectrum.png"))))
    ++failures;
  if (!spectrum->savePlot(out.filePath(QStringLiteral("spectrum-plot.svg"))))
    ++failures;
  // For a look at the real windows on an X desktop: keep them up a while.
  if (const int hold = qEnvironmentVariableIntValue("BRINDAVEL_SNAPSHOT_HOLD_MS"); hold > 0)
    QTest::qWait(hold);
  return failures == 0 ? 0 : 1;
}
