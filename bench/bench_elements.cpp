// The set windows' timings, printed as "name value" lines (milliseconds) for
// bench/run to tabulate; run in a folder holding the bundled Data, offscreen.
//   spectrum   recomputing 10 elements over 0–40 keV at 5 eV
//   overlaps   the overlap check of the same 10 elements; iron in and out of
//              a set of 91, from nothing and with the last check kept
//   frames     zoom, pan and hover on that plot, each frame painted
//   table      opening the periodic table, beside a bare window of its size
//   fwhm92     keystrokes in the FWHM field with all 92 elements, photons and
//              electrons with the continuum
//   keys92     keystrokes in the spectrum window's fields with all 92
//              elements in the set, sum peaks on
// A keystroke's figures: the GUI thread's own CPU time from the key to its
// answer painted (the window works the answer out on another thread), and
// the wall time from the key to that frame, as a user sees it.
#include "core/analysis/overlaps.h"
#include "core/physics/emission.h"
#include "core/physics/set_catalog.h"
#include "ui/app/startup.h"
#include "ui/navigation/windownavigator.h"
#include "ui/plot/emissionplot.h"
#include "ui/widgets/elementset.h"
#include "ui/windows/emissionwindow.h"
#include "ui/windows/periodictablewindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

using namespace brindavel;
using Clock = std::chrono::steady_clock;

namespace {

// Light to heavy, K, L and M lines all in play.
const std::vector<int> kTenElements = {8, 11, 14, 16, 20, 22, 26, 29, 42, 82};
constexpr double kExcitationKeV = 40.0;
constexpr int kRuns = 200;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the calling thread: the GUI thread's own work, whatever the
// other threads do meanwhile.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

void report(const char *name, double value) { std::printf("%s %.4f\n", name, value); }

ProgramHooks failLoudly() {
  return {[](QWidget *, const QString &message) {
            std::fprintf(stderr, "bench_elements: %s\n", qPrintable(message));
            std::exit(1);
          },
          [](int status) { std::exit(status); }};
}

SpectrumQuery fullRange() {
  SpectrumQuery query;
  query.shape = fwhmModel(Detector{});
  query.excitationKeV = kExcitationKeV;
  query.fromKeV = 0.0;
  query.toKeV = 40.0;
  query.stepKeV = 0.005;
  query.weights.assign(kTenElements.size(), 1.0);
  return query;
}

int spectrum() {
  const auto set = catalogSet(kTenElements, kExcitationKeV, Detector{});
  if (!set)
    return 1;
  const SpectrumQuery query = fullRange();
  SpectrumQuery withSums = query;
  withSums.sums = true;
  withSums.escapes = escapeRules(DetectorMaterial::Si).value();
  std::vector<double> plain, everything, fresh;
  for (int run = 0; run < kRuns / 4; ++run) {
    auto t = Clock::now();
    const SimulatedSpectrum s = computeSpectrum(*set, query);
    plain.push_back(ms(Clock::now() - t));
    t = Clock::now();
    const SimulatedSpectrum all = computeSpectrum(*set, withSums);
    everything.push_back(ms(Clock::now() - t));
    // A new E0: every cross section asked of the library again.
    t = Clock::now();
    const auto again = catalogSet(kTenElements, kExcitationKeV - 0.001 * run, Detector{});
    const SimulatedSpectrum fromScratch = computeSpectrum(again.value(), query);
    fresh.push_back(ms(Clock::now() - t));
    if (s.channels() != 8001 || all.channels() != 8001 || fromScratch.channels() != 8001)
      return 1;
  }
  report("spectrum_median", percentile(plain, 0.5));
  report("spectrum_escapes_sums_median", percentile(everything, 0.5));
  report("spectrum_new_excitation_median", percentile(fresh, 0.5));
  return 0;
}

int overlaps() {
  std::vector<double> check, fresh;
  const auto set = catalogSet(kTenElements, kExcitationKeV, Detector{});
  for (int run = 0; run < kRuns; ++run) {
    auto t = Clock::now();
    const OverlapReport report = checkOverlaps(*set, {fwhmModel(Detector{}), kExcitationKeV, 5.0});
    check.push_back(ms(Clock::now() - t));
    t = Clock::now();
    const auto again = catalogSet(kTenElements, kExcitationKeV - 0.001 * run, Detector{});
    const OverlapReport fromScratch =
        checkOverlaps(again.value(), {fwhmModel(Detector{}), kExcitationKeV, 5.0});
    fresh.push_back(ms(Clock::now() - t));
    if (report.freeLine.size() != kTenElements.size() ||
        fromScratch.freeLine.size() != kTenElements.size())
      return 1;
  }
  report("overlaps_median", percentile(check, 0.5));
  report("overlaps_new_excitation_median", percentile(fresh, 0.5));

  // A click in the periodic table with 91 elements set: iron in and out,
  // checked from nothing and with the last check kept.
  std::vector<int> all;
  for (int z = 1; z <= 92; ++z)
    all.push_back(z);
  const auto every = catalogSet(all, kExcitationKeV, Detector{});
  if (!every)
    return 1;
  std::vector<SetElement> withoutIron = *every;
  std::erase_if(withoutIron, [](const SetElement &e) { return e.z == 26; });
  const OverlapQuery query{fwhmModel(Detector{}), kExcitationKeV, 5.0};
  std::vector<double> scratch, kept;
  OverlapMemo memo;
  checkOverlaps(withoutIron, query, memo);
  for (int run = 0; run < kRuns / 10; ++run) {
    const std::vector<SetElement> &clicked = run % 2 ? withoutIron : *every;
    auto t = Clock::now();
    const OverlapReport a = checkOverlaps(clicked, query);
    scratch.push_back(ms(Clock::now() - t));
    t = Clock::now();
    const OverlapReport b = checkOverlaps(clicked, query, memo);
    kept.push_back(ms(Clock::now() - t));
    if (a.pairs.size() != b.pairs.size())
      return 1;
  }
  report("overlaps_92_toggle_one_median", percentile(scratch, 0.5));
  report("overlaps_92_toggle_one_kept_median", percentile(kept, 0.5));
  report("overlaps_92_toggle_one_judged", double(memo.judged));
  return 0;
}

int frames() {
  WindowNavigator navigator(failLoudly());
  ElementSet set;
  navigator.registerWindow(WindowId::Emission, [&] { return new EmissionWindow(navigator, set); });
  set.setElements(kTenElements);
  auto *window = qobject_cast<EmissionWindow *>(navigator.show(WindowId::Emission));
  window->findChild<QLineEdit *>(QStringLiteral("Excitation"))->setText(QStringLiteral("40"));
  window->findChild<QLineEdit *>(QStringLiteral("From"))->setText(QStringLiteral("0"));
  window->findChild<QLineEdit *>(QStringLiteral("To"))->setText(QStringLiteral("40"));
  EmissionPlot *plot = window->plot();
  if (!window->waitForAnswer() || plot->spectrum().channels() != 8001 ||
      !QTest::qWaitForWindowExposed(window))
    return 1;
  const QRect area = plot->plotArea();
  const int y = area.center().y();
  const auto send = [&](QEvent &event) {
    const auto t = Clock::now();
    QApplication::sendEvent(plot, &event);
    plot->repaint();
    return ms(Clock::now() - t);
  };
  std::vector<double> zoom, pan, hover, floor;
  for (int run = 0; run < kRuns; ++run) {
    const QPointF at(area.left() + (run * 37) % area.width(), y);
    // In for the first half of each cycle of twenty, out for the second.
    QWheelEvent wheel(at, plot->mapToGlobal(at), {}, QPoint(0, (run % 20) < 10 ? 120 : -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    zoom.push_back(send(wheel));
  }
  plot->setView(5.0, 15.0);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(area.center()),
                    plot->mapToGlobal(QPointF(area.center())), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(plot, &press);
  for (int run = 0; run < kRuns; ++run) {
    const QPointF at(area.center().x() + ((run % 40) - 20) * 8, y);
    QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::RightButton,
                     Qt::NoModifier);
    pan.push_back(send(move));
  }
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(area.center()),
                      plot->mapToGlobal(QPointF(area.center())), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(plot, &release);
  plot->showAll();
  for (int run = 0; run < kRuns; ++run) {
    const QPointF at(area.left() + (run * 13) % area.width(), y);
    QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    hover.push_back(send(move));
  }
  // The floor: the same plot painted without a spectrum.
  plot->setSpectrum({}, {});
  for (int run = 0; run < kRuns; ++run) {
    const auto t = Clock::now();
    plot->repaint();
    floor.push_back(ms(Clock::now() - t));
  }
  report("zoom_p99", percentile(zoom, 0.99));
  report("pan_p99", percentile(pan, 0.99));
  report("hover_p99", percentile(hover, 0.99));
  report("frame_floor_p99", percentile(floor, 0.99));
  return 0;
}

int table() {
  // As in the program: Ctrl+T from the data window, whose fonts are set up.
  WindowNavigator navigator(failLoudly());
  registerWindows(navigator);
  QWidget *data = navigator.show(WindowId::Main);
  if (!QTest::qWaitForWindowExposed(data))
    return 1;
  std::vector<double> opening, floor;
  // Timed to the window painted on the screen (in X, once it is exposed).
  const auto painted = [](QWidget *window) {
    const bool exposed =
        window->windowHandle()->isExposed() || QTest::qWaitForWindowExposed(window);
    window->repaint();
    QApplication::processEvents();
    return exposed;
  };
  for (int run = 0; run < 30; ++run) {
    auto t = Clock::now();
    QWidget *window = navigator.show(WindowId::PeriodicTable);
    if (!painted(window))
      return 1;
    opening.push_back(ms(Clock::now() - t));
    const QSize size = window->size();
    window->close(); // through the frame: destroyed, made anew next time
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The floor: a bare window of the same size with one label.
    t = Clock::now();
    auto *bare = new QWidget;
    bare->setFixedSize(size);
    auto *layout = new QVBoxLayout(bare);
    layout->addWidget(new QLabel(QStringLiteral("Periodic table"), bare));
    bare->show();
    if (!painted(bare))
      return 1;
    floor.push_back(ms(Clock::now() - t));
    delete bare;
  }
  report("table_first_open", opening.front());
  report("table_open_median", percentile(opening, 0.5));
  report("table_open_floor_median", percentile(floor, 0.5));
  return 0;
}

// The spectrum window with all 92 elements in the set and sum peaks on.
EmissionWindow *openWithEveryElement(WindowNavigator &navigator, ElementSet &set) {
  navigator.registerWindow(WindowId::Emission, [&] { return new EmissionWindow(navigator, set); });
  std::vector<int> all;
  for (int z = 1; z <= 92; ++z)
    all.push_back(z);
  set.setElements(all);
  auto *window = qobject_cast<EmissionWindow *>(navigator.show(WindowId::Emission));
  window->findChild<QCheckBox *>(QStringLiteral("Sums"))->setChecked(true);
  return window;
}

struct KeyTimes {
  std::vector<double> gui;     // the GUI thread's CPU time, ms
  std::vector<double> painted; // wall time from the key to the painted answer, ms

  bool type(EmissionWindow *window, QLineEdit *edit, char key) {
    const auto t = Clock::now();
    const double c0 = threadCpuMs();
    QTest::keyClick(edit, key);
    // The answer comes with the repaints it asks for; what is left is flushed.
    if (!window->waitForAnswer())
      return false;
    QApplication::processEvents();
    painted.push_back(ms(Clock::now() - t));
    gui.push_back(threadCpuMs() - c0);
    return true;
  }
  void report(const char *name) const {
    std::printf("%s_median %.4f\n%s_p99 %.4f\n", name, percentile(gui, 0.5), name,
                percentile(gui, 0.99));
    std::printf("%s_painted_median %.4f\n%s_painted_p99 %.4f\n", name, percentile(painted, 0.5),
                name, percentile(painted, 0.99));
  }
};

// Every keystroke of a typed E0, a range and a weight, as the window
// recomputes what the edit changes, with all 92 elements and sum peaks on;
// each key timed to the window repainted.
int keys92() {
  WindowNavigator navigator(failLoudly());
  ElementSet set;
  EmissionWindow *window = openWithEveryElement(navigator, set);
  if (!window->waitForAnswer() || !QTest::qWaitForWindowExposed(window))
    return 1;
  KeyTimes keys;
  const auto type = [&](const char *field, const QString &text) {
    auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(field));
    if (!edit)
      return false;
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text)
      if (!keys.type(window, edit, c.toLatin1()))
        return false;
    return true;
  };
  for (int round = 0; round < 5; ++round)
    if (!type("Excitation", QStringLiteral("25.5")) || !type("To", QStringLiteral("19.5")) ||
        !type("Excitation", QStringLiteral("40")))
      return 1;
  keys.report("keys92");
  report("keys92_max", percentile(keys.gui, 1.0));
  return 0;
}

// Keystrokes in the FWHM field with all 92 elements in the set (sum peaks
// on), under photons and under electrons with their continuum: a FWHM edit
// changes widths only.
int fwhm92(bool electrons) {
  WindowNavigator navigator(failLoudly());
  ElementSet set;
  EmissionWindow *window = openWithEveryElement(navigator, set);
  if (electrons) {
    window->findChild<QComboBox *>(QStringLiteral("Source"))->setCurrentIndex(1);
    window->findChild<QCheckBox *>(QStringLiteral("Continuum"))->setChecked(true);
  }
  if (!window->waitForAnswer() || !QTest::qWaitForWindowExposed(window))
    return 1;
  auto *edit = window->findChild<QLineEdit *>(QStringLiteral("Fwhm"));
  if (!edit)
    return 1;
  KeyTimes keys;
  for (int round = 0; round < 10; ++round) {
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : round % 2 ? QStringLiteral("130") : QStringLiteral("145"))
      if (!keys.type(window, edit, c.toLatin1()))
        return 1;
  }
  keys.report(electrons ? "fwhm92_electron" : "fwhm92_photon");
  return 0;
}

} // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  setUpApplication();
  const char *what = argc > 1 ? argv[1] : "";
  if (std::strcmp(what, "spectrum") == 0)
    return spectrum();
  if (std::strcmp(what, "overlaps") == 0)
    return overlaps();
  if (std::strcmp(what, "frames") == 0)
    return frames();
  if (std::strcmp(what, "table") == 0)
    return table();
  if (std::strcmp(what, "keys92") == 0)
    return keys92();
  if (std::strcmp(what, "fwhm92") == 0)
    return fwhm92(false) || fwhm92(true);
  std::fprintf(stderr, "usage: bench_elements spectrum|overlaps|frames|table|keys92\n");
  return 64;
}
