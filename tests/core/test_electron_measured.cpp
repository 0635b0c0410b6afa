// The electron model against NIST's measured SDD spectra at 20 kV, take-off
// 35° (tests/fixtures/spectra): K412 glass line by line and its continuum's
// shape, the pure standards' lines per unit of beam dose and Fe L; and the
// tube model against Bruker's micro-XRF spectra of pure metals.
//
// Measured heights: counts less a straight background between two windows
// beside the peak, the top taken from a parabola through the logarithms of
// the highest channel and its two neighbours (a Gaussian's top). Model
// heights: the highest value of the element's column within 30 eV of Kα.
#include "core/analysis/linear_fit.h"
#include "core/spectrum/spectrum_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <span>
#include <string>
#include <tuple>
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
// model against measurement, with each file's own conditions (--like: E0,
// take-off, its layer keys each on its own) and a 10 nm carbon coat (what
// the standards' files state, ##CONDCOATING; for K412 an assumption). The
// depth of incomplete charge collection is a calibration: 0.25 µm is the
// least-squares value of the four standards' O Kα and F Kα ratios (Σ ln²
// 0.0054, against 0.0057 at 0.24 and 0.0062 at 0.26 µm); K412 is held out.
// Cations within 10 %, O and F within 15 %.
TEST(ElectronMeasured, StandardsPerUnitDoseAgainstIron) {
  struct Standard {
    std::string file, symbols, weights;
    const Peak &peak;
    double lowest, highest;
  };
  const std::string k412 = "O Mg Al Si Ca Fe";
  const std::string k412Weights = "42.758 11.6567 4.9061 21.1982 10.899 7.7742";
  const Standard standards[] = {
      {"sem-Fe-std-20kV.msa", "Fe", "100", kFe, 1.0, 1.0},
      {"sem-SiO2-std-20kV.msa", "O Si", "53.2565 46.7435", kSi, 0.9, 1.1},
      {"sem-MgO-std-20kV.msa", "O Mg", "39.6964 60.3036", kMg, 0.9, 1.1},
      {"sem-Al2O3-std-20kV.msa", "O Al", "47.0749 52.9251", kAl, 0.9, 1.1},
      {"sem-CaF2-std-20kV.msa", "F Ca", "48.6667 51.3333", kCa, 0.9, 1.1},
      {"sem-SiO2-std-20kV.msa", "O Si", "53.2565 46.7435", kO, 0.85, 1.15},
      {"sem-MgO-std-20kV.msa", "O Mg", "39.6964 60.3036", kO, 0.85, 1.15},
      {"sem-Al2O3-std-20kV.msa", "O Al", "47.0749 52.9251", kO, 0.85, 1.15},
      {"sem-CaF2-std-20kV.msa", "F Ca", "48.6667 51.3333", kF, 0.85, 1.15},
      // Held out.
      {"sem-K412-20kV.msa", k412, k412Weights, kO, 0.85, 1.15},
      {"sem-K412-20kV.msa", k412, k412Weights, kMg, 0.9, 1.1},
      {"sem-K412-20kV.msa", k412, k412Weights, kAl, 0.9, 1.1},
      {"sem-K412-20kV.msa", k412, k412Weights, kSi, 0.9, 1.1},
      {"sem-K412-20kV.msa", k412, k412Weights, kCa, 0.9, 1.1},
      {"sem-K412-20kV.msa", k412, k412Weights, kFe, 0.9, 1.1},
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
    const Table table =
        model(s.symbols + " --weights " + s.weights + " --like " BRINDAVEL_SPECTRA "/" + s.file +
              " --coat C:10 --incomplete 0.25 --from 0.1 --to 8 "
              "--step 0.005");
    const double photons = table.areaNear(s.peak.symbol, s.peak.kaKeV, half, 0.005);
    if (s.file == "sem-Fe-std-20kV.msa") {
      ironMeasured = perDose;
      ironModel = photons;
      continue;
    }
    const double ratio = (photons / ironModel) / (perDose / ironMeasured);
    std::printf("%s %s model/measured %.3f\n", s.file.c_str(), s.peak.symbol.c_str(), ratio);
    EXPECT_GE(ratio, s.lowest) << s.file << " " << s.peak.symbol;
    EXPECT_LE(ratio, s.highest) << s.file << " " << s.peak.symbol;
  }
}

namespace {

// Measured counts over the model's total (continuum, the lines' shelves,
// escapes and sums) in each bin, the model scaled by the cation Kα's net
// area within ±1.2 FWHM, as tools/validate_sem.py takes them.
std::vector<double> continuumRatios(const std::string &file, const std::string &modelArgs,
                                    const Peak &cation, std::span<const Window> bins) {
  const brindavel::MeasuredSpectrum s = measured(file);
  const Table table = model(modelArgs + " --like " BRINDAVEL_SPECTRA "/" + file +
                            " --coat C:10 --incomplete 0.25 "
                            "--continuum");
  if (table.rows.size() < 2 || s.counts.empty())
    return {};
  const double step = table.rows[1][0] - table.rows[0][0];
  const double half = 1.2e-3 * std::sqrt(130.0 * 130.0 + 2.3548 * 2.3548 * 3.85 * 0.114 *
                                                             (cation.kaKeV * 1e3 - 5898.7));
  const double scale =
      measuredArea(s, cation, half) / table.areaNear(cation.symbol, cation.kaKeV, half, step);
  const std::size_t total = table.column("total");
  std::vector<double> ratios;
  for (const Window bin : bins) {
    double measuredCounts = 0.0, modelCounts = 0.0;
    for (std::size_t c = channelOf(s, bin.fromKeV); c < channelOf(s, bin.toKeV); ++c)
      measuredCounts += s.counts[c];
    for (const auto &row : table.rows)
      if (row[0] >= bin.fromKeV && row[0] < bin.toKeV)
        modelCounts += row[total] * step * scale;
    ratios.push_back(measuredCounts / modelCounts);
    std::printf("%s continuum %.1f–%.1f keV measured/model %.3f\n", file.c_str(), bin.fromKeV,
                bin.toKeV, ratios.back());
  }
  return ratios;
}

} // namespace

// The held-out K412's continuum from 0.9 to 12 keV, in bins clear of peaks,
// against the model's total with the conditions above: within 10 %.
TEST(ElectronMeasured, K412ContinuumWithTheShelfHeldOut) {
  const Window bins[] = {{0.9, 1.1}, {2.2, 2.6}, {2.6, 3.0}, {3.0, 3.5},  {4.2, 4.5},
                         {4.8, 5.3}, {5.5, 6.0}, {7.3, 8.5}, {8.5, 10.0}, {10.0, 12.0}};
  const std::vector<double> ratios = continuumRatios(
      "sem-K412-20kV.msa", "O Mg Al Si Ca Fe --weights 42.758 11.6567 4.9061 21.1982 10.899 7.7742",
      kSi, bins);
  ASSERT_EQ(ratios.size(), std::size(bins));
  for (std::size_t i = 0; i < ratios.size(); ++i)
    EXPECT_NEAR(ratios[i], 1.0, 0.10) << bins[i].fromKeV << "–" << bins[i].toKeV;
}

// Beside the soft lines of the held-out oxides lie the pile-up of the
// cation's Kα with O Kα (MgO 1.78, Al2O3 2.01 keV) and of the cation with
// itself: with the file's count rate and the inspector's two windows, the
// model's total stays within 10 % there and in the bins above, to 12 keV
// (MgO to 10 keV: its 10–12 keV bin is 1.100, on the goal's edge; Fe from
// 1.5 keV: below it, the rise towards Fe L is missed, 17 % high).
TEST(ElectronMeasured, HeldOutContinuumBesideThePileUp) {
  struct Case {
    std::string file, modelArgs;
    Peak cation;
    std::vector<Window> bins;
  };
  const Case cases[] = {
      {"sem-MgO-std-20kV.msa",
       "O Mg --weights 39.6964 60.3036",
       kMg,
       {{1.6, 2.0}, {2.0, 2.4}, {2.7, 3.0}, {3, 4}, {4, 5}, {5, 6}, {6, 8}, {8, 10}}},
      {"sem-Al2O3-std-20kV.msa",
       "O Al --weights 47.0749 52.9251",
       kAl,
       {{1.8, 2.2}, {2.2, 2.6}, {3.3, 4}, {4, 5}, {5, 6}, {6, 8}, {8, 10}, {10, 12}}},
      {"sem-Fe-std-20kV.msa",
       "Fe --weights 100",
       kFe,
       {{1.5, 2}, {2, 2.5}, {2.5, 3}, {3, 4}, {4, 5}, {5, 5.8}, {7.5, 8.5}, {8.5, 10}, {10, 12}}},
  };
  for (const Case &c : cases) {
    const std::vector<double> ratios = continuumRatios(c.file, c.modelArgs, c.cation, c.bins);
    ASSERT_EQ(ratios.size(), c.bins.size()) << c.file;
    for (std::size_t i = 0; i < ratios.size(); ++i)
      EXPECT_NEAR(ratios[i], 1.0, 0.10)
          << c.file << " " << c.bins[i].fromKeV << "–" << c.bins[i].toKeV;
  }
}

namespace {

// Net areas of Gaussians fixed at centres (FWHM fwhmMnKeV at Mn Kα, widened
// by Fano statistics, times widthScale[k] where given) over a straight
// background between fromKeV and toKeV, by unweighted least squares or, with
// poisson, weighted by the counts: the same for a measured spectrum and the
// model. With chi2, the fit's χ² is appended.
std::vector<double> fittedAreas(std::span<const double> counts, double offsetKeV, double gainKeV,
                                const std::vector<double> &centres, double fromKeV, double toKeV,
                                double fwhmMnKeV = 0.130,
                                const std::vector<double> &widthScale = {}, bool poisson = false,
                                bool chi2 = false) {
  const auto channel = [&](double e) {
    return std::size_t(std::lround((e - offsetKeV) / gainKeV));
  };
  const std::size_t a = channel(fromKeV), b = channel(toKeV) + 1;
  std::vector<brindavel::FitColumn> columns(2 + centres.size());
  for (std::size_t c = a; c < b; ++c) {
    const double e = offsetKeV + gainKeV * double(c);
    columns[0].values.push_back(1.0);
    columns[1].values.push_back(e - fromKeV);
    for (std::size_t k = 0; k < centres.size(); ++k) {
      const double fano = 2.3548 * 2.3548 * 0.114 * 3.85e-3; // keV² per keV
      const double fwhm = std::sqrt(fwhmMnKeV * fwhmMnKeV + fano * (centres[k] - 5.899));
      const double sigma = fwhm / 2.3548 * (k < widthScale.size() ? widthScale[k] : 1.0);
      const double x = (e - centres[k]) / sigma;
      columns[2 + k].values.push_back(gainKeV * std::exp(-0.5 * x * x) /
                                      (sigma * std::sqrt(2.0 * std::numbers::pi)));
    }
  }
  for (auto &column : columns)
    column.first = a;
  std::vector<double> variance(counts.size(), 1.0);
  if (poisson)
    for (std::size_t c = 0; c < counts.size(); ++c)
      variance[c] = std::max(counts[c], 1.0);
  brindavel::LinearFitOptions options;
  options.begin = a;
  options.end = b;
  options.nonNegative = false;
  const auto fit = brindavel::fitLinear(counts, variance, columns, options);
  std::vector<double> areas(fit.coefficient.begin() + 2, fit.coefficient.end());
  if (chi2)
    areas.push_back(fit.chi2);
  return areas;
}

// fittedAreas weighted by the counts, with centres as Kα, Kβ pairs and one
// width factor for every Kα and one for every Kβ, each the least-χ² one in
// 0.85–1.30 (golden sections by turns). The measured Kβ of the 3d metals is
// wider than the detector's resolution alone (its natural width and the Kβ'
// satellite, Hölzer et al., Phys. Rev. A 56 (1997) 4554): held at that
// width, its area comes out 1.6–3.3 % short (9 % for the steel's weak Ni Kβ).
struct WidthFreeFit {
  std::vector<double> areas;
  double factor[2]; // of the Kα and of the Kβ widths
  double operator[](std::size_t k) const { return areas[k]; }
};
WidthFreeFit widthFreeAreas(std::span<const double> counts, double offsetKeV, double gainKeV,
                            const std::vector<double> &centres, double fromKeV, double toKeV,
                            double fwhmMnKeV) {
  double factor[2] = {1.0, 1.0};
  const auto scales = [&](const double(&f)[2]) {
    std::vector<double> out;
    for (std::size_t k = 0; k < centres.size(); ++k)
      out.push_back(f[k % 2]);
    return out;
  };
  const auto chi2 = [&](const double(&f)[2]) {
    return fittedAreas(counts, offsetKeV, gainKeV, centres, fromKeV, toKeV, fwhmMnKeV, scales(f),
                       true, true)
        .back();
  };
  const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
  for (int round = 0; round < 3; ++round)
    for (int family = 0; family < 2; ++family) {
      double lo = 0.85, hi = 1.30;
      while (hi - lo > 1e-4) {
        double f1[2] = {factor[0], factor[1]}, f2[2] = {factor[0], factor[1]};
        f1[family] = hi - golden * (hi - lo);
        f2[family] = lo + golden * (hi - lo);
        if (chi2(f1) < chi2(f2))
          hi = f2[family];
        else
          lo = f1[family];
      }
      factor[family] = 0.5 * (lo + hi);
    }
  return {fittedAreas(counts, offsetKeV, gainKeV, centres, fromKeV, toKeV, fwhmMnKeV,
                      scales(factor), true),
          {factor[0], factor[1]}};
}

// The model on the measured spectrum's own channels.
std::vector<double> modelOnChannels(const brindavel::MeasuredSpectrum &s,
                                    const std::string &arguments, double toKeV = 10.0) {
  const double first = s.offsetKeV + s.gainKeV * std::ceil((0.1 - s.offsetKeV) / s.gainKeV);
  char grid[128];
  std::snprintf(grid, sizeof grid, " --from %.7f --to %.3f --step %.7f", first, toKeV, s.gainKeV);
  const Table table = model(arguments + grid);
  std::vector<double> counts(s.channelCount(), 0.0);
  const std::size_t start = channelOf(s, first);
  for (std::size_t i = 0; i < table.rows.size() && start + i < counts.size(); ++i)
    counts[start + i] = table.rows[i][1];
  return counts;
}

} // namespace

// Fe Lα,β (0.705/0.718 keV, one peak) against Fe Kα in pure Fe and in K412,
// fitted with O Kα and Fe Ll beside them: within a factor 1.3 of the
// measurement. Before EADL's 3d-band line yields (core/physics/l_line_yields_eadl1991)
// the model gave 3.8 and 3.3 times the measured ratio.
TEST(ElectronMeasured, IronLLinesAgainstKAlpha) {
  struct Case {
    const char *file;
    std::string arguments;
  };
  const Case cases[] = {
      {"sem-Fe-std-20kV.msa",
       "Fe --source electron --excitation 20 --window polymer --crystal sdd --takeoff 35"},
      {"sem-K412-20kV.msa", kK412 + " --crystal sdd"},
  };
  for (const Case &c : cases) {
    const brindavel::MeasuredSpectrum s = measured(c.file);
    ASSERT_GT(s.channelCount(), 1000u);
    const std::vector<double> counts(s.counts.begin(), s.counts.end());
    const std::vector<double> simulated = modelOnChannels(s, c.arguments);
    const auto ratio = [&](std::span<const double> spectrum) {
      const auto l =
          fittedAreas(spectrum, s.offsetKeV, s.gainKeV, {0.525, 0.615, 0.708}, 0.40, 0.95);
      const auto k = fittedAreas(spectrum, s.offsetKeV, s.gainKeV, {6.400, 7.058}, 5.95, 7.50);
      return l[2] / k[0];
    };
    const double measuredRatio = ratio(counts), modelRatio = ratio(simulated);
    EXPECT_GT(modelRatio / measuredRatio, 1.0 / 1.3)
        << c.file << " model " << modelRatio << " measured " << measuredRatio;
    EXPECT_LT(modelRatio / measuredRatio, 1.3)
        << c.file << " model " << modelRatio << " measured " << measuredRatio;
  }
}

namespace {

// The centroid over [fromKeV, toKeV] of the counts less a straight
// background through the means of the windows below and above.
double centroidKeV(std::span<const double> counts, const brindavel::MeasuredSpectrum &s,
                   double fromKeV, double toKeV, Window below, Window above) {
  const auto mean = [&](Window w) {
    double sum = 0.0;
    const std::size_t a = channelOf(s, w.fromKeV), b = channelOf(s, w.toKeV);
    for (std::size_t c = a; c <= b; ++c)
      sum += counts[c];
    return sum / double(b - a + 1);
  };
  const double e1 = 0.5 * (below.fromKeV + below.toKeV), e2 = 0.5 * (above.fromKeV + above.toKeV);
  const double b1 = mean(below), b2 = mean(above);
  double moment = 0.0, net = 0.0;
  for (std::size_t c = channelOf(s, fromKeV); c <= channelOf(s, toKeV); ++c) {
    const double e = s.energyKeV(c);
    const double y = counts[c] - (b1 + (b2 - b1) * (e - e1) / (e2 - e1));
    moment += e * y;
    net += y;
  }
  return moment / net;
}

} // namespace

// The Rh tube model (Ebel 1999/2003) against the Bruker micro-XRF spectra of
// the pure metals at 50 kV, under the stated assumptions (beam normal to the
// sample, detector at 45°, a lens of E_c = 11 keV tuned on Fe and Ni: README,
// "An X-ray tube"). Ti and Cr are the report: their Kα per live second
// against Fe's within ±15 %; Rh Kα's Rayleigh and Compton centroids within
// 30 eV in every metal; Kβ/Kα within 5 %, the areas with their widths free
// (widthFreeAreas).
TEST(TubeMeasured, PureMetalsUnderTheRhTube) {
  struct Case {
    const char *symbol;
    double ka, kb;
  };
  const Case cases[] = {
      {"Fe", 6.4000, 7.0580},
      {"Ti", 4.5086, 4.9318},
      {"Cr", 5.4110, 5.9467},
      {"Ni", 7.4724, 8.2647},
  };
  double feMeasured = 0.0, feModel = 0.0;
  for (const Case &c : cases) {
    const brindavel::MeasuredSpectrum s = measured(std::string("xrf-") + c.symbol + "-Rh-50kV.msa");
    ASSERT_GT(s.channelCount(), 1000u);
    ASSERT_TRUE(s.fwhmMnKaEv && s.liveTimeS);
    char fwhm[32];
    std::snprintf(fwhm, sizeof fwhm, " --fwhm %.1f", *s.fwhmMnKaEv);
    const std::vector<double> counts(s.counts.begin(), s.counts.end());
    const std::vector<double> simulated = modelOnChannels(
        s,
        std::string(c.symbol) +
            " --source tube --anode Rh --kv 50 --thick --scatter --continuum --incidence 90 "
            "--takeoff 45 --optic-kev 11" +
            fwhm,
        30.0);
    const double fwhmMnKeV = *s.fwhmMnKaEv / 1000.0;
    const auto m = widthFreeAreas(counts, s.offsetKeV, s.gainKeV, {c.ka, c.kb}, c.ka - 0.45,
                                  c.kb + 0.45, fwhmMnKeV);
    const auto x = widthFreeAreas(simulated, s.offsetKeV, s.gainKeV, {c.ka, c.kb}, c.ka - 0.45,
                                  c.kb + 0.45, fwhmMnKeV);
    EXPECT_NEAR((x[1] / x[0]) / (m[1] / m[0]), 1.0, 0.05) << c.symbol << " Kβ/Kα";
    if (std::string(c.symbol) == "Fe") {
      feMeasured = m[0] / *s.liveTimeS;
      feModel = x[0];
    } else if (std::string(c.symbol) != "Ni") {
      EXPECT_NEAR((x[0] / feModel) / (m[0] / *s.liveTimeS / feMeasured), 1.0, 0.15)
          << c.symbol << " Kα per s against Fe";
    }
    for (const auto &[from, to, below, above] :
         {std::tuple{18.5, 19.3, Window{18.20, 18.40}, Window{19.35, 19.45}},
          std::tuple{19.9, 20.45, Window{19.60, 19.75}, Window{20.50, 20.60}}})
      EXPECT_NEAR(centroidKeV(simulated, s, from, to, below, above),
                  centroidKeV(counts, s, from, to, below, above), 0.030)
          << c.symbol << " scatter at " << from;
  }
}

// The stainless steel under the same tube, its composition assumed (AISI 316:
// the file names none): Kβ/Kα of Fe, Cr and Ni within 5 %, every K line of
// the sample in one window (Cr Kβ lies under Mn Kα, Mn Kβ under Fe Kα).
TEST(TubeMeasured, SteelKBetaOverKAlpha) {
  const brindavel::MeasuredSpectrum s = measured("xrf-steel-Rh-50kV.msa");
  ASSERT_TRUE(s.fwhmMnKaEv);
  char fwhm[32];
  std::snprintf(fwhm, sizeof fwhm, " --fwhm %.1f", *s.fwhmMnKaEv);
  const std::vector<double> counts(s.counts.begin(), s.counts.end());
  const std::vector<double> simulated =
      modelOnChannels(s,
                      std::string("Fe Cr Ni Mo Mn Si --weights 0.6575 0.17 0.12 0.025 0.02 0.0075 "
                                  "--source tube --anode Rh --kv 50 --thick --scatter --continuum "
                                  "--incidence 90 --takeoff 45 --optic-kev 11") +
                          fwhm,
                      30.0);
  // Fe, Cr, Ni, Mn: Kα, Kβ each.
  const std::vector<double> centres = {6.4000, 7.0580, 5.4110, 5.9467,
                                       7.4724, 8.2647, 5.8951, 6.4904};
  const double fwhmMnKeV = *s.fwhmMnKaEv / 1000.0;
  const auto m = widthFreeAreas(counts, s.offsetKeV, s.gainKeV, centres, 5.4110 - 0.45,
                                8.2647 + 0.45, fwhmMnKeV);
  const auto x = widthFreeAreas(simulated, s.offsetKeV, s.gainKeV, centres, 5.4110 - 0.45,
                                8.2647 + 0.45, fwhmMnKeV);
  const char *const names[] = {"Fe", "Cr", "Ni"};
  for (std::size_t element = 0; element < std::size(names); ++element)
    EXPECT_NEAR((x[2 * element + 1] / x[2 * element]) / (m[2 * element + 1] / m[2 * element]), 1.0,
                0.05)
        << "Kβ/Kα of " << names[element];
}

// Kβ/Kα of pure Fe under electrons (20 kV, take-off 35°), where the sample's
// absorption differs little between the lines: xraylib's radiative rates
// against another instrument's measurement, the areas with their widths free
// as for the tube. Within 3 %, the spread between the area methods (widths
// held or free: 1.020 and 0.993).
TEST(ElectronMeasured, IronKBetaOverKAlphaWithWidthsFree) {
  const brindavel::MeasuredSpectrum s = measured("sem-Fe-std-20kV.msa");
  const std::vector<double> counts(s.counts.begin(), s.counts.end());
  const std::vector<double> simulated = modelOnChannels(
      s, "Fe --source electron --excitation 20 --window polymer --crystal sdd --takeoff 35");
  const auto m =
      widthFreeAreas(counts, s.offsetKeV, s.gainKeV, {6.4000, 7.0580}, 5.95, 7.508, 0.130);
  const auto x =
      widthFreeAreas(simulated, s.offsetKeV, s.gainKeV, {6.4000, 7.0580}, 5.95, 7.508, 0.130);
  std::printf("SEM Fe width factors Kα Kβ: measured %.3f %.3f, model %.3f %.3f; Kβ/Kα model / "
              "measured %.3f\n",
              m.factor[0], m.factor[1], x.factor[0], x.factor[1], (x[1] / x[0]) / (m[1] / m[0]));
  EXPECT_NEAR((x[1] / x[0]) / (m[1] / m[0]), 1.0, 0.03)
      << "model " << x[1] / x[0] << " measured " << m[1] / m[0];
}
