#include "core/analysis/overlaps.h"
#include "core/constants.h"
#include "core/messages.h"

#include "core/physics/detector.h"
#include "core/physics/line_catalog.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <tuple>

namespace brindavel {

namespace {

// A maximum or shoulder counts as the line's own within this part of the
// FWHM either side of it.
constexpr double kVisibleReachFwhm = 0.25;
// Points across that reach on which the total's curvature is sampled.
constexpr int kVisibleSamples = 33;

struct Peak {
  double energyKeV;
  double area;
  LineProfile profile;
  std::size_t element;
  std::size_t group; // into the element's resolved groups
};

struct ElementGroups {
  ResolvedGroups resolved;
  std::vector<double> relative;       // per group, at E0
  std::vector<std::size_t> countedAt; // per group, index into counted, or npos
  double strongest = 0.0;             // largest group cross section
};

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// Sets from this many elements are judged on up to kMaxThreads threads:
// 92 elements took 11 ms on one.
constexpr std::size_t kElementsForThreads = 24;
constexpr std::size_t kMaxThreads = 4;

bool sameLines(const std::vector<SetLine> &a, const std::vector<SetLine> &b) {
  return std::ranges::equal(a, b, [](const SetLine &x, const SetLine &y) {
    return x.name == y.name && x.energyKeV == y.energyKeV && x.relative == y.relative &&
           x.initialEdgeKeV == y.initialEdgeKeV && x.crossSection == y.crossSection &&
           x.efficiency == y.efficiency && x.weak == y.weak && x.family == y.family &&
           x.doubtful == y.doubtful && x.relativeApproximate == y.relativeApproximate;
  });
}

OverlapReport check(std::span<const SetElement> set, const OverlapQuery &query, OverlapMemo *memo) {
  OverlapReport report;
  const std::size_t n = set.size();
  std::vector<ElementGroups> elements(n);
  std::vector<Peak> peaks;
  report.counted.resize(n);
  report.verdicts.resize(n);

  for (std::size_t e = 0; e < n; ++e) {
    std::vector<SetLine> lines = mergeSharedEnergies(set[e].lines);
    std::erase_if(lines, [&](const SetLine &line) {
      return !(line.energyKeV > 0.0) || !(line.crossSection > 0.0) ||
             !(line.initialEdgeKeV < query.excitationKeV);
    });
    const std::vector<double> relatives = relativesAtExcitation(lines);
    ElementGroups &groups = elements[e];
    groups.resolved =
        mergeWithinResolution(lines, [&](double keV) { return query.shape.fwhmEv(keV); });
    const double weight = e < query.weights.size() ? query.weights[e] : 1.0;
    for (std::size_t g = 0; g < groups.resolved.groups.size(); ++g) {
      double relative = 0.0;
      for (std::size_t member : groups.resolved.members[g]) {
        relative += relatives[member];
        const SetLine &line = lines[member];
        peaks.push_back(
            {line.energyKeV, weight * line.crossSection, query.shape.at(line.energyKeV), e, g});
      }
      groups.relative.push_back(relative);
      groups.strongest = std::max(groups.strongest, groups.resolved.groups[g].crossSection);
      if (relative >= query.minRelative) {
        groups.countedAt.push_back(report.counted[e].size());
        report.counted[e].push_back(groups.resolved.groups[g]);
      } else {
        groups.countedAt.push_back(kNone);
      }
    }
  }
  std::sort(peaks.begin(), peaks.end(),
            [](const Peak &a, const Peak &b) { return a.energyKeV < b.energyKeV; });
  const auto reachKeV = [&](double energyKeV) {
    const LineProfile line = query.shape.at(energyKeV);
    return std::max(line.reachBelowKeV(), line.reachAboveKeV());
  };
  // The peaks that reach into [from, to]: σ grows with energy, so the σ
  // a little above `to` bounds every one that matters.
  const auto nearRange = [&](double fromKeV, double toKeV) {
    const double reach = 1.05 * reachKeV(toKeV + reachKeV(toKeV));
    return std::pair{fromKeV - reach, toKeV + reach};
  };
  const auto near = [&](double fromKeV, double toKeV) {
    const auto [low, high] = nearRange(fromKeV, toKeV);
    const auto first =
        std::lower_bound(peaks.begin(), peaks.end(), low,
                         [](const Peak &p, double energy) { return p.energyKeV < energy; });
    const auto last = std::upper_bound(first, peaks.end(), high, [](double energy, const Peak &p) {
      return energy < p.energyKeV;
    });
    return std::span<const Peak>(peaks.data() + (first - peaks.begin()), std::size_t(last - first));
  };

  // Second derivative of the modelled total: a line stands out as a
  // maximum or a shoulder where it has a local minimum below 0 (the
  // second-difference peak search, M. A. Mariscotti, Nucl. Instrum. Methods
  // 50 (1967) 309).
  const auto curvature = [&](std::span<const Peak> around, double energyKeV) {
    double sum = 0.0;
    for (const Peak &p : around) {
      const double x = energyKeV - p.energyKeV;
      if (x < -p.profile.reachBelowKeV() || x > p.profile.reachAboveKeV())
        continue;
      sum += p.area * p.profile.curvature(energyKeV);
    }
    return sum;
  };

  // Shares between counted lines, keyed (element a, counted a, element b,
  // counted b): what b gives to a's window.
  using Given = std::map<std::tuple<std::size_t, std::size_t, std::size_t, std::size_t>, double>;

  // Each element's verdicts read only the peaks and write only its own
  // entries, and the ranges they read: the elements todo[first, last).
  std::vector<std::vector<std::pair<double, double>>> read(n);
  std::vector<std::size_t> todo;
  const auto judge = [&](std::size_t first, std::size_t last, Given &given) {
    for (std::size_t t = first; t < last; ++t) {
      const std::size_t e = todo[t];
      const ElementGroups &groups = elements[e];
      for (std::size_t g = 0; g < groups.resolved.groups.size(); ++g) {
        const std::size_t c = groups.countedAt[g];
        if (c == kNone)
          continue;
        const SetLine &line = groups.resolved.groups[g];
        const double fwhm = query.shape.fwhmKeV(line.energyKeV);
        const double lo = line.energyKeV - fwhm / 2, hi = line.energyKeV + fwhm / 2;
        const std::span<const Peak> around = near(lo, hi);
        read[e].push_back(nearRange(lo, hi));
        double total = 0.0, others = 0.0;
        std::map<std::pair<std::size_t, std::size_t>, double> byGroup;
        for (const Peak &p : around) {
          const double counts = p.area * p.profile.share(lo, hi);
          total += counts;
          if (p.element != e) {
            others += counts;
            byGroup[{p.element, p.group}] += counts;
          }
        }
        LineVerdict verdict;
        verdict.relativeAtExcitation = groups.relative[g];
        verdict.strengthShare = groups.strongest > 0.0 ? line.crossSection / groups.strongest : 0.0;
        verdict.othersShare = total > 0.0 ? others / total : 0.0;
        double largest = 0.0;
        for (const auto &[key, counts] : byGroup) {
          const auto [f, h] = key;
          if (counts > largest) {
            largest = counts;
            verdict.mainInterferer = set[f].symbol + ' ' + elements[f].resolved.groups[h].name;
          }
          const std::size_t other = elements[f].countedAt[h];
          if (other != kNone && total > 0.0)
            given[{e, c, f, other}] = counts / total;
        }

        const double reach = kVisibleReachFwhm * fwhm;
        const std::span<const Peak> visibleAround =
            near(line.energyKeV - reach, line.energyKeV + reach);
        read[e].push_back(nearRange(line.energyKeV - reach, line.energyKeV + reach));
        const double step = 2.0 * reach / (kVisibleSamples - 1);
        double before2 = 0.0, before = 0.0;
        if (total > 0.0 && verdict.othersShare < kFreeShare) {
          before2 = curvature(visibleAround, line.energyKeV - reach - step);
          before = curvature(visibleAround, line.energyKeV - reach);
        }
        // Only where the others leave it most of its window does it matter.
        const bool asked = total > 0.0 && verdict.othersShare < kFreeShare;
        for (int i = 1; i <= kVisibleSamples && !verdict.visible && asked; ++i) {
          const double now = curvature(visibleAround, line.energyKeV - reach + i * step);
          if (before < 0.0 && before < before2 && before <= now)
            verdict.visible = true;
          before2 = before;
          before = now;
        }
        report.verdicts[e].push_back(verdict);
      }
    }
  };
  // With a memo of the same E0 and minimum, an element of the same lines
  // and weight is judged again only where the peaks that came, went or
  // changed fall in a range its verdicts read.
  const auto weightOf = [&](std::size_t e) {
    return e < query.weights.size() ? query.weights[e] : 1.0;
  };
  Given given;
  const bool memoFits =
      memo && memo->excitationKeV == query.excitationKeV && memo->minRelative == query.minRelative;
  std::vector<const OverlapMemo::Element *> kept(n, nullptr);
  if (memoFits) {
    std::map<int, std::size_t> indexOf;
    for (std::size_t e = 0; e < n; ++e)
      indexOf[set[e].z] = e;
    std::vector<double> changed; // energies of the peaks that differ
    for (std::size_t e = 0; e < n; ++e) {
      const auto old = memo->elements.find(set[e].z);
      if (old != memo->elements.end() && old->second.weight == weightOf(e) &&
          sameLines(old->second.lines, set[e].lines))
        kept[e] = &old->second;
    }
    for (const Peak &p : peaks)
      if (!kept[p.element])
        changed.push_back(p.energyKeV);
    for (const auto &[z, old] : memo->elements) {
      const auto now = indexOf.find(z);
      if (now == indexOf.end() || !kept[now->second])
        changed.insert(changed.end(), old.peakEnergies.begin(), old.peakEnergies.end());
    }
    std::ranges::sort(changed);
    for (std::size_t e = 0; e < n; ++e) {
      if (!kept[e])
        continue;
      bool reached = false;
      for (const auto &[low, high] : kept[e]->read) {
        const auto first = std::ranges::lower_bound(changed, low);
        reached = reached || (first != changed.end() && *first <= high);
      }
      for (const OverlapMemo::Share &s : kept[e]->given)
        reached = reached || !indexOf.contains(s.z);
      if (reached) {
        kept[e] = nullptr;
        continue;
      }
      report.verdicts[e] = kept[e]->verdicts;
      read[e] = kept[e]->read;
      for (const OverlapMemo::Share &s : kept[e]->given)
        given[{e, s.line, indexOf[s.z], s.otherLine}] = s.share;
    }
  }
  for (std::size_t e = 0; e < n; ++e)
    if (!kept[e])
      todo.push_back(e);

  // A large set on a few threads, the same shares in the same order; a
  // small one (a millisecond or less) on this one.
  const std::size_t count = todo.size();
  const std::size_t parts = std::clamp<std::size_t>(
      query.threads ? query.threads
                    : (count < kElementsForThreads ? 1 : std::min(kMaxThreads, count / 8)),
      1, std::max<std::size_t>(1, count));
  std::vector<Given> partGiven(parts);
  std::vector<std::future<void>> running;
  for (std::size_t part = 1; part < parts; ++part)
    running.push_back(std::async(std::launch::async, judge, part * count / parts,
                                 (part + 1) * count / parts, std::ref(partGiven[part])));
  judge(0, count / parts, given);
  for (std::size_t part = 1; part < parts; ++part) {
    running[part - 1].get();
    given.merge(partGiven[part]);
  }

  if (memo) {
    OverlapMemo next;
    next.excitationKeV = query.excitationKeV;
    next.minRelative = query.minRelative;
    next.judged = count;
    for (std::size_t e = 0; e < n; ++e) {
      OverlapMemo::Element &element = next.elements[set[e].z];
      element.weight = weightOf(e);
      element.lines = set[e].lines;
      element.read = std::move(read[e]);
      element.verdicts = report.verdicts[e];
    }
    for (const Peak &p : peaks)
      next.elements[set[p.element].z].peakEnergies.push_back(p.energyKeV);
    for (const auto &[key, share] : given) {
      const auto [ea, la, eb, lb] = key;
      next.elements[set[ea].z].given.push_back({la, set[eb].z, lb, share});
    }
    *memo = std::move(next);
  }

  // Two lines neither of which could be its element's free line tell the
  // analyst nothing (Al and Si Lβ3,4 at 0.1 keV beside their K lines).
  const auto bothWeak = [&](std::size_t ea, std::size_t la, std::size_t eb, std::size_t lb) {
    return report.verdicts[ea][la].strengthShare < kFreeStrengthShare &&
           report.verdicts[eb][lb].strengthShare < kFreeStrengthShare;
  };
  for (const auto &[key, share] : given) {
    const auto [ea, la, eb, lb] = key;
    if (ea > eb)
      continue;
    const auto back = given.find({eb, lb, ea, la});
    const double shareB = back != given.end() ? back->second : 0.0;
    if ((share < kPairShare && shareB < kPairShare) || bothWeak(ea, la, eb, lb))
      continue;
    const SetLine &a = report.counted[ea][la];
    const SetLine &b = report.counted[eb][lb];
    report.pairs.push_back({{ea, la},
                            {eb, lb},
                            (b.energyKeV - a.energyKeV) * kEvPerKeV,
                            query.shape.fwhmEv(0.5 * (a.energyKeV + b.energyKeV)),
                            share,
                            shareB});
  }
  // Pairs only b gives to (a's share below the listing share, b's above)
  // are missing above when a gives b nothing in return; they are added here.
  for (const auto &[key, share] : given) {
    const auto [ea, la, eb, lb] = key;
    if (ea < eb || share < kPairShare || given.contains({eb, lb, ea, la}) ||
        bothWeak(ea, la, eb, lb))
      continue;
    const SetLine &a = report.counted[eb][lb];
    const SetLine &b = report.counted[ea][la];
    report.pairs.push_back({{eb, lb},
                            {ea, la},
                            (b.energyKeV - a.energyKeV) * kEvPerKeV,
                            query.shape.fwhmEv(0.5 * (a.energyKeV + b.energyKeV)),
                            0.0,
                            share});
  }
  std::stable_sort(report.pairs.begin(), report.pairs.end(),
                   [](const OverlapPair &x, const OverlapPair &y) {
                     const double sx = std::max(x.shareA, x.shareB);
                     const double sy = std::max(y.shareA, y.shareB);
                     if (sx != sy)
                       return sx > sy;
                     return std::tie(x.a.element, x.a.line, x.b.element, x.b.line) <
                            std::tie(y.a.element, y.a.line, y.b.element, y.b.line);
                   });

  report.freeLine.reserve(n);
  for (std::size_t e = 0; e < n; ++e) {
    std::optional<std::size_t> best;
    for (std::size_t l = 0; l < report.counted[e].size(); ++l) {
      const LineVerdict &verdict = report.verdicts[e][l];
      if (!verdict.free() || verdict.strengthShare < kFreeStrengthShare)
        continue;
      if (!best || report.counted[e][l].crossSection > report.counted[e][*best].crossSection)
        best = l;
    }
    report.freeLine.push_back(best);
  }
  return report;
}

} // namespace

OverlapReport checkOverlaps(std::span<const SetElement> set, const OverlapQuery &query) {
  return check(set, query, nullptr);
}

OverlapReport checkOverlaps(std::span<const SetElement> set, const OverlapQuery &query,
                            OverlapMemo &memo) {
  return check(set, query, &memo);
}

std::string noFreeLineReason(std::span<const SetElement> set, const OverlapReport &report,
                             std::size_t element) {
  if (report.freeLine[element])
    return {};
  const std::vector<SetLine> &lines = report.counted[element];
  if (lines.empty())
    return std::string(message::kNoLineExcited);
  std::vector<std::size_t> order(lines.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return lines[a].crossSection > lines[b].crossSection;
  });
  std::string out;
  const std::string &symbol = set[element].symbol;
  for (std::size_t l : order) {
    const LineVerdict &verdict = report.verdicts[element][l];
    if (!out.empty())
      out += "; ";
    const std::string line = symbol + ' ' + lines[l].name;
    if (verdict.othersShare >= kFreeShare)
      out += message::fillMessage(
          message::kLineOverlaps,
          {line, verdict.mainInterferer.value_or(std::string(message::kTheOthers)),
           fixedText(100.0 * verdict.othersShare, 0)});
    else if (verdict.strengthShare < kFreeStrengthShare)
      out += message::fillMessage(message::kLineTooWeak,
                                  {line, formatSignificant(100.0 * verdict.strengthShare, 2)});
    else
      out += message::fillMessage(message::kLineNotApart, line);
  }
  return out;
}

} // namespace brindavel
