#include "ui/widgets/coretext.h"

#include "core/messages.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <vector>

namespace brindavel {

namespace {

// lupdate reads the identifiers here; core/messages.h holds the same texts
// (coreTextsAreCoresOwn in tst_translations keeps the two lists one).
[[maybe_unused]] constexpr const char *kForLupdate[] = {
    QT_TRANSLATE_NOOP("core", "typed"),
    QT_TRANSLATE_NOOP("core", "file"),
    QT_TRANSLATE_NOOP("core", "assumed: the spectrum's last channel"),
    QT_TRANSLATE_NOOP("core", "estimated from %L1 peaks"),
    QT_TRANSLATE_NOOP("core", "assumed: no isolated peak to measure"),
    QT_TRANSLATE_NOOP("core", "file (#BEAMKV, no tube)"),
    QT_TRANSLATE_NOOP("core", "a tube"),
    QT_TRANSLATE_NOOP("core", "no beam kV in the file"),
    QT_TRANSLATE_NOOP("core", "\"%1\" is no number: refused"),
    QT_TRANSLATE_NOOP("core", "\"-%1\" after the keyword is no unit of length: refused"),
    QT_TRANSLATE_NOOP("core", "%1 %2 is below 0: refused"),
    QT_TRANSLATE_NOOP("core", "no %1 layer; taken"),
    QT_TRANSLATE_NOOP("core", "a detector is never without its %1, so the writer gave no value; "
                              "refused, the detector's own holds"),
    QT_TRANSLATE_NOOP("core", "the format's unit"),
    QT_TRANSLATE_NOOP("core", "the keyword's unit"),
    QT_TRANSLATE_NOOP("core", "%1 of %2 read in %3 (%4), a usual thickness; taken"),
    QT_TRANSLATE_NOOP("core", "%1 of %2 read in %3 (%4), unusual (usual %5) but possible; taken"),
    QT_TRANSLATE_NOOP("core",
                      "%1 of %2 read in %3 (%4), outside the %5 any detector has (%6); refused"),
    QT_TRANSLATE_NOOP("core", "in no unit is it a usual one"),
    QT_TRANSLATE_NOOP("core", "it would be usual in %1"),
    QT_TRANSLATE_NOOP("core", "%1 or %2"),
    QT_TRANSLATE_NOOP("core", "not a number; not read"),
    QT_TRANSLATE_NOOP("core", "the file states no such layer"),
    QT_TRANSLATE_NOOP("core", "%1 of %2 read in %3, a usual thickness; shown, not applied"),
    QT_TRANSLATE_NOOP("core", "%1 of %2 read in %3; usual is %4 to %5, %6; shown, not applied"),
    QT_TRANSLATE_NOOP("core", "%1 of %2 read in %3; shown, not applied"),
    QT_TRANSLATE_NOOP("core", "in no likely unit"),
    QT_TRANSLATE_NOOP("core", "so the value is probably in %1"),
    QT_TRANSLATE_NOOP("core", "%1 (covers a fraction %2 of the window: its support grid)"),
    QT_TRANSLATE_NOOP("core", "Si dead layer"),
    QT_TRANSLATE_NOOP("core", "Si active layer"),
    QT_TRANSLATE_NOOP("core", "polymer"),
    QT_TRANSLATE_NOOP("core", "diamond"),
    QT_TRANSLATE_NOOP("core", "hydrocarbon"),
    QT_TRANSLATE_NOOP(
        "core",
        "FWHM at Mn Kα %L1 eV from the file's SigmaAbs and SigmaLin (σ² = SigmaAbs + SigmaLin·E)"),
    QT_TRANSLATE_NOOP("core", "no line excited at E0 above the minimum relative"),
    QT_TRANSLATE_NOOP("core", "%1 overlaps %2 (%L3 % of its counts)"),
    QT_TRANSLATE_NOOP("core", "the others"),
    QT_TRANSLATE_NOOP("core", "%1 too weak (%L2 % of the strongest)"),
    QT_TRANSLATE_NOOP("core", "%1 not seen apart"),
    QT_TRANSLATE_NOOP("core", "none (windowless)"),
    QT_TRANSLATE_NOOP("core", "polymer 0.3 µm + Al 40 nm, grid 77 % open"),
    QT_TRANSLATE_NOOP("core", "user table"),
    QT_TRANSLATE_NOOP("core", "from the file's layers"),
    QT_TRANSLATE_NOOP("core", "%1; density %L2 g/cm³"),
    QT_TRANSLATE_NOOP("core", "file (##D2STDCMP)"),
    QT_TRANSLATE_NOOP("core", "file (##D2STDCMP %1)"),
    QT_TRANSLATE_NOOP("core", "the file's layers"),
    QT_TRANSLATE_NOOP("core", "#NPOINTS is '%1', not a number of points"),
    QT_TRANSLATE_NOOP("core", "its XY data end in an x without a y (%L1 values)"),
    QT_TRANSLATE_NOOP("core", "the file looks truncated"),
    QT_TRANSLATE_NOOP("core", "it holds no data after #SPECTRUM"),
    QT_TRANSLATE_NOOP("core", "it is truncated: #NPOINTS says %L1 but the data stop at %L2 (line "
                              "%L3) with no #ENDOFDATA"),
    QT_TRANSLATE_NOOP("core", "it is a binary file, not text (%L1 control bytes in its first %L2)"),
    QT_TRANSLATE_NOOP("core", "it is a binary file, not text (a NUL byte at offset %L1)"),
    QT_TRANSLATE_NOOP("core", "%1: is not a regular file (a folder, a device or a pipe)"),
    QT_TRANSLATE_NOOP("core", "%1: cannot be opened (%2)"),
    QT_TRANSLATE_NOOP(
        "core",
        "%1: is %L2 MB, larger than any spectrum file (the limit is %L3 MB, for %L4 channels)"),
    QT_TRANSLATE_NOOP("core", "%1: reading it failed (%2)"),
    QT_TRANSLATE_NOOP("core", "%1 or more"),
    QT_TRANSLATE_NOOP(
        "core", "%1: it is markup but not a spectrum this program reads (Bruker spx, Amptek mca)"),
    QT_TRANSLATE_NOOP("core", "coat given: %1"),
    QT_TRANSLATE_NOOP("core", "coats from the files: %1"),
    QT_TRANSLATE_NOOP("core", "%1 %2 at %L3 g/cm³"),
    QT_TRANSLATE_NOOP("core", "%1 none"),
    QT_TRANSLATE_NOOP("core", "Bruker's CalibAbs and CalibLin are in keV"),
    QT_TRANSLATE_NOOP("core", "Elements chosen in Esprit"),
    QT_TRANSLATE_NOOP("core", "the header names keV"),
    QT_TRANSLATE_NOOP("core", "the header names eV"),
    QT_TRANSLATE_NOOP("core", "guessed from the energies' range, %1 to %2"),
    QT_TRANSLATE_NOOP("core", "energy unit %1: %2"),
    QT_TRANSLATE_NOOP("core",
                      "guessed from the energy per channel, %1 (#XUNITS '%2' names no energy)"),
    QT_TRANSLATE_NOOP("core", "guessed from the energy per channel, %1 (no #XUNITS)"),
    QT_TRANSLATE_NOOP("core", "the calibration LABEL '%1' names no energy unit; keV assumed"),
    QT_TRANSLATE_NOOP("core", "the calibration LABEL"),
    QT_TRANSLATE_NOOP(
        "core",
        "SNIP background off, Schamber filter fit (top-hat of one FWHM) of %1, Poisson weights"),
    QT_TRANSLATE_NOOP("core", "the model's pure-element families"),
    QT_TRANSLATE_NOOP("core", "the standards' families"),
    QT_TRANSLATE_NOOP(
        "core",
        "the standards' families, those only overlapping as the model's lines per initial level"),
    QT_TRANSLATE_NOOP("core", "k per unit dose (%1)"),
    QT_TRANSLATE_NOOP("core", "XPP (%1), simple iteration to 1e-6 mass fraction"),
    QT_TRANSLATE_NOOP("core", "μ/ρ Kissel's (xraylib CS_Total_Kissel)"),
    QT_TRANSLATE_NOOP("core", "μ/ρ xraylib's CS_Total"),
    QT_TRANSLATE_NOOP("core", "coat %1 %L2 nm, %L3 g/cm³"),
    QT_TRANSLATE_NOOP("core", "each file's own coat"),
    QT_TRANSLATE_NOOP("core", "incomplete charge within %L1 µm of the crystal's front"),
    QT_TRANSLATE_NOOP("core", "secondary fluorescence by lines and continuum (%1)"),
    QT_TRANSLATE_NOOP("core", "blanks off"),
    QT_TRANSLATE_NOOP("core", "normalised to 100 %"),
    QT_TRANSLATE_NOOP("core", "%1: the spectrum has no energy scale or too few channels"),
    QT_TRANSLATE_NOOP("core", "%1: an XRF spectrum; the quantification models electron excitation"),
    QT_TRANSLATE_NOOP("core", "%1: the file states no beam energy (#BEAMKV)"),
    QT_TRANSLATE_NOOP("core", "%1: the file states no take-off angle (#ELEVANGLE)"),
    QT_TRANSLATE_NOOP("core", "%1: the file states no live time (#LIVETIME)"),
    QT_TRANSLATE_NOOP("core", "no standard given, and not asked for standardless"),
    QT_TRANSLATE_NOOP("core", "not stated"),
    QT_TRANSLATE_NOOP("core", "%1: beam %2, the unknown's %L3 kV: more than 1 % apart"),
    QT_TRANSLATE_NOOP("core", "%1: take-off angle %2, the unknown's %L3°: more than 1 % apart"),
    QT_TRANSLATE_NOOP(
        "core", "%1: no composition, neither in the file (##D2STDCMP) nor given (FILE=FORMULA)"),
    QT_TRANSLATE_NOOP("core", "%1: its channels differ from the unknown's (%L2 of %L3 eV)"),
    QT_TRANSLATE_NOOP(
        "core",
        "%1: no FWHM in the file and no isolated peak to measure it on: %L2 eV at Mn Kα assumed"),
    QT_TRANSLATE_NOOP("core", "%1 identified, taken as the coat's"),
    QT_TRANSLATE_NOOP("core", "%1 identified, and no coat given or stated: if it is the coat's, "
                              "name the coat (--coat); to quantify it, name the elements "
                              "(--elements)"),
    QT_TRANSLATE_NOOP("core", "%1: the identification names no element to quantify"),
    QT_TRANSLATE_NOOP("core", "no valence for %1 in the oxide table: give --valence %1=N"),
    QT_TRANSLATE_NOOP("core", "--dose-ratio ignored: every file states its probe current"),
    QT_TRANSLATE_NOOP(
        "core",
        "no probe current in %1: doses are live times, the unknown's current %L2 × the standards'"),
    QT_TRANSLATE_NOOP("core",
                      "no probe current in %1: doses are live times, the currents taken as equal"),
    QT_TRANSLATE_NOOP("core", "%1: holds no %2"),
    QT_TRANSLATE_NOOP(
        "core", "no standard holds %1: give one (--standard %1=FILE), leave it out (--elements) "
                "or, if it is the coat's, name the coat (--coat), or ask for --standardless"),
    QT_TRANSLATE_NOOP("core", "%1 has no line excited at %L2 keV above %L3 keV"),
    QT_TRANSLATE_NOOP("core", "the model gives %1 no intensity"),
    QT_TRANSLATE_NOOP("core", "%1: does not show %2 (the filter at %L3 keV: %L4 σ)"),
    QT_TRANSLATE_NOOP(
        "core", "%1: %2 lies in the region of %3; its fitted share is taken out of the reference"),
    QT_TRANSLATE_NOOP("core", "%1: %2; weighted by the background model"),
    QT_TRANSLATE_NOOP("core", "no blank: %1 alone lacks %2, and one standard cannot tell the "
                              "instrument's signal from its own trace"),
    QT_TRANSLATE_NOOP("core", "blank k %L1 off (median of %L2 standards without %3)"),
    QT_TRANSLATE_NOOP("core", "not detected, < %L1 %"),
    QT_TRANSLATE_NOOP("core", "the iteration did not converge in %L1 steps (last change %2): the "
                              "values are the last ones"),
    QT_TRANSLATE_NOOP("core", "%1: nothing to quantify"),
};

QString translated(std::string_view id) {
  const std::string source(id);
  return QCoreApplication::translate("core", source.c_str());
}

// An identifier with "%n" in it, as a pattern that takes any text for each.
struct Filled {
  std::string_view id;
  QRegularExpression pattern;
  std::vector<int> order; // the "%n" of each capture
  qsizetype literal;      // how much of the identifier is its own text
  // Its text before the first "%n" and after the last: a text that lacks
  // them cannot match, and most texts are told so without the pattern (at
  // 92 elements the free lines' reasons had spent 20–45 ms a key in it).
  QString head, tail;
};

const std::vector<Filled> &filledIdentifiers() {
  static const std::vector<Filled> all = [] {
    std::vector<Filled> out;
    static const QRegularExpression placeholder(u"%(L?)([1-9])"_qs);
    for (const std::string_view id : message::kAll) {
      const QString text = QString::fromUtf8(id.data(), qsizetype(id.size()));
      if (!text.contains(placeholder))
        continue;
      Filled f{id, {}, {}, 0, {}, {}};
      QString regex = u"^"_qs;
      qsizetype at = 0;
      for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString before = text.mid(at, m.capturedStart() - at);
        if (at == 0)
          f.head = before;
        // A number stands for "%L1", any text for "%1".
        regex += QRegularExpression::escape(before) +
                 (m.captured(1).isEmpty() ? u"(.+?)"_qs : u"(-?[0-9]+(?:\\.[0-9]+)?)"_qs);
        f.literal += before.size();
        f.order.push_back(m.captured(2).toInt());
        at = m.capturedEnd();
      }
      regex += QRegularExpression::escape(text.mid(at)) + u"$"_qs;
      f.literal += text.size() - at;
      f.tail = text.mid(at);
      f.pattern = QRegularExpression(regex, QRegularExpression::DotMatchesEverythingOption);
      out.push_back(std::move(f));
    }
    // The identifier that says most of a text first: "%1 or %2" last.
    std::ranges::stable_sort(out, std::greater{}, &Filled::literal);
    return out;
  }();
  return all;
}

QString translatedText(const QString &given, const QLocale &locale, int depth);

// A text filled into an identifier: another identifier in its translation,
// anything else as it is but for its numbers' decimal points, the window's.
QString translatedPart(const QString &part, const QLocale &locale, int depth) {
  const QString translation = translatedText(part, locale, depth + 1);
  if (translation != part)
    return translation;
  static const QRegularExpression decimalPoint(u"(?<=[0-9])\\.(?=[0-9])"_qs);
  return QString(part).replace(decimalPoint, locale.decimalPoint());
}

QString translatedText(const QString &given, const QLocale &locale, int depth) {
  if (depth > 8)
    return given;
  const std::string utf8 = given.toStdString();
  for (const std::string_view id : message::kAll)
    if (id == utf8)
      return translated(id);
  for (const Filled &f : filledIdentifiers()) {
    if (!given.startsWith(f.head) || !given.endsWith(f.tail))
      continue;
    const auto match = f.pattern.match(given);
    if (!match.hasMatch())
      continue;
    // Each "%n" of the translation by its text, in one pass, so that a
    // filled text holding "%2" stays as it is.
    const QString into = translated(f.id);
    QString out;
    for (qsizetype i = 0; i < into.size(); ++i) {
      const qsizetype digit = i + 1 < into.size() && into[i + 1] == u'L' ? i + 2 : i + 1;
      if (into[i] == u'%' && digit < into.size() && into[digit] >= u'1' && into[digit] <= u'9') {
        const auto capture = std::ranges::find(f.order, into[digit].unicode() - u'0');
        if (capture != f.order.end()) {
          out += translatedPart(match.captured(int(capture - f.order.begin()) + 1), locale, depth);
          i = digit;
          continue;
        }
      }
      out += into[i];
    }
    return out;
  }
  // A file's name before its reason ("K412.msa: it is a binary file…").
  if (const qsizetype colon = given.indexOf(u": "_qs); colon > 0) {
    const QString rest = given.mid(colon + 2);
    if (const QString translation = translatedText(rest, locale, depth + 1); translation != rest)
      return given.left(colon + 2) + translation;
  }
  // Clauses core joins with "; ", and lists with ", ", each part an
  // identifier of its own.
  for (const QString &separator : {u"; "_qs, u", "_qs}) {
    if (!given.contains(separator))
      continue;
    QStringList parts = given.split(separator);
    bool changed = false;
    for (QString &part : parts) {
      const QString was = part;
      part = translatedText(part, locale, depth + 1);
      changed |= part != was;
    }
    if (changed)
      return parts.join(separator);
  }
  return given;
}

} // namespace

QString coreText(std::string_view text) {
  return translatedText(QString::fromUtf8(text.data(), qsizetype(text.size())), QLocale(), 0);
}

QString localeNumber(double value, int decimals, const QLocale &locale) {
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(value, 'f', decimals);
}

} // namespace brindavel
