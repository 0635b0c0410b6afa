// The electron model against NIST's measured SDD spectra at 20 kV, take-off
// 35° (tests/fixtures/spectra): K412 glass line by line and its continuum's
// shape, and the pure standards' lines per unit of beam dose.
//
// Measured heights: counts less a straight background between two windows
// beside the peak, the top taken from a parabola through the logarithms of
// the highest channel and its two neighbours (a Gaussian's top). Model
// heights: the highest value of the element's column within 30 eV of Kα.
#include "core/spectrum/spectrum_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

struct Window {
  double fromKeV, toKeV;
};

struct Peak {
  std::string symbol;
  double kaKeV;
  Window below, above; // background on either side, clear of other peaks
};

// Kα energies (xraylib, Kα1/Kα2 blend) and background windows chosen on the
// K412 spectrum: Mg, Al and Si share one stretch 1.08–2.00 keV.
const Peak kO{"O", 0.525, {0.40, 0.44}, {0.80, 0.85}};
const Peak kF{"F", 0.677, {0.45, 0.50}, {0.85, 0.90}};
const Peak kMg{"Mg", 1.254, {1.08, 1.12}, {1.94, 2.00}};
const Peak kAl{"Al", 1.487, {1.08, 1.12}, {1.94, 2.00}};
const Peak kSi{"Si", 1.740, {1.08, 1.12}, {1.94, 2.00}};
const Peak kCa{"Ca", 3.692, {3.30, 3.50}, {4.25, 4.45}};
const Peak kFe{"Fe", 6.400, {5.70, 6.00}, {7.40, 7.70}};

brindavel::MeasuredSpectrum measured(const std::string &name) {
  auto spectrum = brindavel::readSpectrumFile(std::string(BRINDAVEL_SPECTRA) + "/" + name);
  EXPECT_TRUE(spectrum) << name;
  return spectrum ? *spectrum : brindavel::MeasuredSpectrum{};
}

std::size_t channelOf(const brindavel::MeasuredSpectrum &s, double energyKeV) {
  return std::size_t(std::lround((energyKeV - s.offsetKeV) / s.gainKeV));
}

double meanCounts(const brindavel::MeasuredSpectrum &s, Window w) {
  double sum = 0.0;
  const std::size_t a = channelOf(s, w.fromKeV), b = channelOf(s, w.toKeV);
  for (std::size_t c = a; c <= b; ++c)
    sum += s.counts[c];
  return sum / double(b - a + 1);
}

// The straight background under a peak.
struct Background {
  double e1, b1, e2, b2;
  double at(double energyKeV) const { return b1 + (b2 - b1) * (energyKeV - e1) / (e2 - e1); }
};
Background backgroundOf(const brindavel::MeasuredSpectrum &s, const Peak &p) {
  return {0.5 * (p.below.fromKeV + p.below.toKeV), meanCounts(s, p.below),
          0.5 * (p.above.fromKeV + p.above.toKeV), meanCounts(s, p.above)};
}

double measuredHeight(const brindavel::MeasuredSpectrum &s, const Peak &p) {
  const Background bg = backgroundOf(s, p);
  const auto net = [&](std::size_t c) { return s.counts[c] - bg.at(s.energyKeV(c)); };
  std::size_t top = channelOf(s, p.kaKeV - 0.03);
  for (std::size_t c = top; c <= channelOf(s, p.kaKeV + 0.03); ++c)
    if (net(c) > net(top))
      top = c;
  const double y0 = std::log(net(top - 1)), y1 = std::log(net(top)), y2 = std::log(net(top + 1));
  const double x = 0.5 * (y0 - y2) / (y0 - 2.0 * y1 + y2);
  return std::exp(y1 - 0.25 * (y0 - y2) * x);
}

// The measured net counts within ±halfKeV of the peak.
double measuredArea(const brindavel::MeasuredSpectrum &s, const Peak &p, double halfKeV) {
  const Background bg = backgroundOf(s, p);
  double sum = 0.0;
  for (std::size_t c = channelOf(s, p.kaKeV - halfKeV); c <= channelOf(s, p.kaKeV + halfKeV); ++c)
    sum += s.counts[c] - bg.at(s.energyKeV(c));
  return sum;
}

double keyValue(const brindavel::MeasuredSpectrum &s, const std::string &name) {
  for (const auto &key : s.keys)
    if (key.name == name)
      return std::stod(key.value);
  ADD_FAILURE() << "no " << name;
  return 0.0;
}

// brindavel-lines spectrum's table, column by name: the electron model's
// columns carry their unit, photons per electron, sr and keV.
struct Table {
  std::vector<std::string> names;
  std::vector<std::vector<double>> rows;
  std::size_t column(const std::string &name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name + "_per_e_sr_keV")
        return i;
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
  double highestNear(const std::string &name, double energyKeV, double halfKeV) const {
    const std::size_t c = column(name);
    double top = 0.0;
    for (const auto &row : rows)
      if (std::abs(row[0] - energyKeV) <= halfKeV)
        top = std::max(top, row[c]);
    return top;
  }
  double areaNear(const std::string &name, double energyKeV, double halfKeV, double step) const {
    const std::size_t c = column(name);
    double sum = 0.0;
    for (const auto &row : rows)
      if (std::abs(row[0] - energyKeV) <= halfKeV)
        sum += row[c] * step;
    return sum;
  }
  double meanIn(const std::string &name, Window w) const {
    const std::size_t c = column(name);
    double sum = 0.0;
    int n = 0;
    for (const auto &row : rows)
      if (row[0] >= w.fromKeV - 1e-9 && row[0] <= w.toKeV + 1e-9) {
        sum += row[c];
        ++n;
      }
    return sum / n;
  }
};

Table model(const std::string &arguments) {
  const ToolRun r = runTool(BRINDAVEL_LINES_TOOL, "spectrum " + arguments);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Table table;
  const std::vector<std::string> rows = lines(r.out);
  if (rows.empty())
    return table;
  std::size_t start = 0;
  for (std::size_t tab; (tab = rows[0].find('\t', start)) != std::string::npos; start = tab + 1)
    table.names.push_back(rows[0].substr(start, tab - start));
  table.names.push_back(rows[0].substr(start));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    std::vector<double> values;
    start = 0;
    for (std::size_t tab; (tab = rows[i].find('\t', start)) != std::string::npos; start = tab + 1)
      values.push_back(std::stod(rows[i].substr(start, tab - start)));
    values.push_back(std::stod(rows[i].substr(start)));
    table.rows.push_back(std::move(values));
  }
  return table;
}

const std::string kK412 = "O Mg Al Si Ca Fe --weights 42.76 11.66 4.91 21.20 10.90 7.77 "
                          "--source electron --excitation 20 --window polymer --takeoff 35";

} // namespace

TEST(ElectronMeasured, K412KAlphaHeightsRelativeToIron) {
  const brindavel::MeasuredSpectrum k412 = measured("sem-K412-20kV.msa");
  ASSERT_GT(k412.channelCount(), 1000u);
  const Table spectrum = model(kK412);
  ASSERT_FALSE(spectrum.rows.empty());
  const double ironMeasured = measuredHeight(k412, kFe);
  const double ironModel = spectrum.highestNear("Fe", kFe.kaKeV, 0.03);
  struct Case {
    const Peak &peak;
    double lowest, highest; // allowed model / measured
    double stated;          // an earlier, independent reading of the height; 0 where none
  };
  const Case cases[] = {
      {kO, 0.5, 2.0, 6.91},    {kMg, 0.75, 1.25, 0},    {kAl, 0.75, 1.25, 0},
      {kSi, 0.75, 1.25, 12.6}, {kCa, 0.75, 1.25, 4.02},
  };
  for (const Case &c : cases) {
    const double measuredRelative = measuredHeight(k412, c.peak) / ironMeasured;
    const double modelRelative =
        spectrum.highestNear(c.peak.symbol, c.peak.kaKeV, 0.03) / ironModel;
    const double ratio = modelRelative / measuredRelative;
    EXPECT_GE(ratio, c.lowest) << c.peak.symbol << " model " << modelRelative << " measured "
                               << measuredRelative;
    EXPECT_LE(ratio, c.highest) << c.peak.symbol << " model " << modelRelative << " measured "
                                << measuredRelative;
    // The way of measuring here agrees with the earlier reading within 6 %.
    if (c.stated > 0) {
      EXPECT_NEAR(measuredRelative / c.stated, 1.0, 0.06) << c.peak.symbol;
    }
  }
}

// The continuum between 2.6 and 10 keV in 100 eV bins clear of peaks (Ca K,
// Fe K, the Fe Kα escape at 4.66 keV and the pile-up sums below 3.5 keV),
// both normalised at 5.0–5.1 keV.
TEST(ElectronMeasured, K412ContinuumShape) {
  const brindavel::MeasuredSpectrum k412 = measured("sem-K412-20kV.msa");
  const Table spectrum = model(kK412 + " --continuum --from 2 --to 12 --step 0.01");
  std::vector<Window> bins;
  for (const Window stretch :
       {Window{2.6, 2.9}, Window{4.2, 4.5}, Window{4.8, 5.3}, Window{5.6, 6.1}, Window{7.3, 10.0}})
    for (double a = stretch.fromKeV; a < stretch.toKeV - 1e-9; a += 0.1)
      bins.push_back({a, a + 0.1});
  const Window reference{5.0, 5.1};
  const double measuredReference = meanCounts(k412, reference);
  const double modelReference = spectrum.meanIn("continuum", reference);
  ASSERT_GT(modelReference, 0.0);
  ASSERT_GT(bins.size(), 30u);
  for (const Window bin : bins) {
    const double ratio = (spectrum.meanIn("continuum", bin) / modelReference) /
                         (meanCounts(k412, bin) / measuredReference);
    EXPECT_NEAR(ratio, 1.0, 0.15) << bin.fromKeV << "–" << bin.toKeV << " keV";
  }
  // Nothing at or above E0 (the Duane–Hunt limit); here the table ends at 12 keV.
  const Table high = model(kK412 + " --continuum --from 19.9 --to 20.5 --step 0.05");
  EXPECT_GT(high.rows.front()[high.column("continuum")], 0.0);
  EXPECT_EQ(high.rows.back()[high.column("continuum")], 0.0);
}

// Each standard's line area per nA·s of beam against pure iron's Fe Kα,
// model against measurement: the cations' within 10 %, O Kα and F Kα (where
// the window, the carbon coat and the soft μ weigh most) within a factor 2.
TEST(ElectronMeasured, StandardsPerUnitDoseAgainstIron) {
  struct Standard {
    std::string file, symbols, weights;
    const Peak &peak;
    double lowest, highest;
  };
  const Standard standards[] = {
      {"sem-Fe-std-20kV.msa", "Fe", "100", kFe, 1.0, 1.0},
      {"sem-SiO2-std-20kV.msa", "O Si", "53.2565 46.7435", kSi, 0.9, 1.1},
      {"sem-MgO-std-20kV.msa", "O Mg", "39.6964 60.3036", kMg, 0.9, 1.1},
      {"sem-Al2O3-std-20kV.msa", "O Al", "47.0749 52.9251", kAl, 0.9, 1.1},
      {"sem-CaF2-std-20kV.msa", "F Ca", "48.6667 51.3333", kCa, 0.9, 1.1},
      {"sem-SiO2-std-20kV.msa", "O Si", "53.2565 46.7435", kO, 0.5, 2.0},
      {"sem-MgO-std-20kV.msa", "O Mg", "39.6964 60.3036", kO, 0.5, 2.0},
      {"sem-Al2O3-std-20kV.msa", "O Al", "47.0749 52.9251", kO, 0.5, 2.0},
      {"sem-CaF2-std-20kV.msa", "F Ca", "48.6667 51.3333", kF, 0.5, 2.0},
  };
  // Per cent weights: weight × crossSection is then 100 × the photons.
  const auto halfWindow = [](double e) { // 1.2 × the 130 eV detector's FWHM
    return 1.2e-3 * std::sqrt(130.0 * 130.0 + 2.3548 * 2.3548 * 3.85 * 0.114 * (e * 1e3 - 5898.7));
  };
  double ironMeasured = 0.0, ironModel = 0.0;
  for (const Standard &s : standards) {
    const brindavel::MeasuredSpectrum spectrum = measured(s.file);
    const double dose = keyValue(spectrum, "PROBECUR") * *spectrum.liveTimeS;
    const double half = halfWindow(s.peak.kaKeV);
    const double perDose = measuredArea(spectrum, s.peak, half) / dose;
    const Table table = model(s.symbols + " --weights " + s.weights +
                              " --source electron --excitation 20 --window polymer --takeoff 35 "
                              "--from 0.1 --to 8 --step 0.005");
    const double photons = table.areaNear(s.peak.symbol, s.peak.kaKeV, half, 0.005);
    if (s.file == "sem-Fe-std-20kV.msa") {
      ironMeasured = perDose;
      ironModel = photons;
      continue;
    }
    const double ratio = (photons / ironModel) / (perDose / ironMeasured);
    EXPECT_GE(ratio, s.lowest) << s.file << " " << s.peak.symbol;
    EXPECT_LE(ratio, s.highest) << s.file << " " << s.peak.symbol;
  }
}
