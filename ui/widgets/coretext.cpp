#include "ui/widgets/coretext.h"

#include "core/messages.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <optional>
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
    QT_TRANSLATE_NOOP("core", "it is truncated: #NPOINTS says %1 but the data stop at %L2 (line "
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
    QT_TRANSLATE_NOOP("core", "#%1 (%2) is '%3', not a number"),
    QT_TRANSLATE_NOOP("core", "FWHM at Mn Kα"),
    QT_TRANSLATE_NOOP("core", "Fano factor"),
    QT_TRANSLATE_NOOP("core", "beam voltage"),
    QT_TRANSLATE_NOOP("core", "live time"),
    QT_TRANSLATE_NOOP("core", "real time"),
    QT_TRANSLATE_NOOP("core", "detector elevation"),
    QT_TRANSLATE_NOOP("core", "stage tilt"),
    QT_TRANSLATE_NOOP("core", "line %L1: '%2' is not a number"),
    QT_TRANSLATE_NOOP("core", "it holds more values than a spectrum has channels (%L1)"),
    QT_TRANSLATE_NOOP("core", "#NPOINTS says %1 but the data hold %L2 channels; the data are used"),
    QT_TRANSLATE_NOOP("core", "#XPERCHAN (the energy per channel) is '%1', not a number"),
    QT_TRANSLATE_NOOP("core", "#OFFSET (the energy of the first channel) is '%1', not a number"),
    QT_TRANSLATE_NOOP("core", "its XY data have one point, so no energy per channel"),
    QT_TRANSLATE_NOOP("core", "the x of point %L1 is not a number"),
    QT_TRANSLATE_NOOP("core", "its XY energies are not evenly spaced (point %L1: %2)"),
    QT_TRANSLATE_NOOP(
        "core", "#XPERCHAN (the energy per channel) is missing, so the channels have no energies"),
    QT_TRANSLATE_NOOP("core", "#CHOFFSET is '%1', not a number"),
    QT_TRANSLATE_NOOP("core", "no #OFFSET: the first channel's energy comes from #CHOFFSET"),
    QT_TRANSLATE_NOOP("core", "#OFFSET (the energy of the first channel) is missing"),
    QT_TRANSLATE_NOOP(
        "core",
        "#XPERCHAN %1 disagrees with the XY energies (%2 a channel); the energies are used"),
    QT_TRANSLATE_NOOP("core", "#YUNITS '%1': rates times the live time, %2 s, give the counts"),
    QT_TRANSLATE_NOOP("core", "#YUNITS '%1' are rates and no live time is given: shown as rates, "
                              "so their Poisson noise is unknown"),
    QT_TRANSLATE_NOOP("core", "it has no #SPECTRUM line, so no data"),
    QT_TRANSLATE_NOOP("core", "it is not an EMSA/MAS file (no #FORMAT and no #SPECTRUM line)"),
    QT_TRANSLATE_NOOP(
        "core",
        "the stage is tilted %1°, so the take-off angle differs from the detector elevation given"),
    QT_TRANSLATE_NOOP("core", "#DATATYPE is '%1'; only Y and XY are defined"),
    QT_TRANSLATE_NOOP("core", "line %L1: '%2' is not an energy and a count"),
    QT_TRANSLATE_NOOP("core", "it is not a spectrum this program reads (no EMSA, spx or mca "
                              "header, and no two columns of numbers in its first %L1 lines)"),
    QT_TRANSLATE_NOOP("core", "it holds more channels than a spectrum has (%L1)"),
    QT_TRANSLATE_NOOP("core", "it holds fewer than two lines of energy and counts"),
    QT_TRANSLATE_NOOP("core", "an energy is not a finite number"),
    QT_TRANSLATE_NOOP("core", "its energies do not increase (%1 to %2)"),
    QT_TRANSLATE_NOOP("core", "its energies are not evenly spaced (line of energy %1)"),
    QT_TRANSLATE_NOOP("core", "it is not XML this reader accepts: %1"),
    QT_TRANSLATE_NOOP(
        "core", "it is XML but holds no Bruker spectrum (no ClassInstance of Type TRTSpectrum)"),
    QT_TRANSLATE_NOOP("core", "it holds %L1 spectra; the first is read"),
    QT_TRANSLATE_NOOP("core", "it has no <Channels>, so no counts"),
    QT_TRANSLATE_NOOP("core", "channel %L1: '%2' is not a number"),
    QT_TRANSLATE_NOOP(
        "core", "it has no <CalibLin> (the energy per channel), so the channels have no energies"),
    QT_TRANSLATE_NOOP("core", "it has no <CalibAbs> (the energy of the first channel)"),
    QT_TRANSLATE_NOOP("core", "<CalibLin> (the energy per channel) is '%1', not a number"),
    QT_TRANSLATE_NOOP("core", "<CalibAbs> (the energy of the first channel) is '%1', not a number"),
    QT_TRANSLATE_NOOP("core", "ChannelCount says %1 but <Channels> holds %L2; the data are used"),
    QT_TRANSLATE_NOOP("core",
                      "the stage is tilted, so the take-off angle differs from the elevation"),
    QT_TRANSLATE_NOOP("core", "<<DATA>> ends at <<%1>> without <<END>>"),
    QT_TRANSLATE_NOOP("core", "%1 is '%2', not a number"),
    QT_TRANSLATE_NOOP("core", "calibration line %L1 is not a channel and an energy"),
    QT_TRANSLATE_NOOP("core", "it has no <<DATA>> section with counts"),
    QT_TRANSLATE_NOOP("core", "it is truncated: <<DATA>> has no <<END>> (%L1 channels read)"),
    QT_TRANSLATE_NOOP(
        "core",
        "it has no <<CALIBRATION>> of two or more points, so the channels have no energies"),
    QT_TRANSLATE_NOOP("core", "its <<CALIBRATION>> points all lie on one channel"),
    QT_TRANSLATE_NOOP("core", "No such file or directory"),
    QT_TRANSLATE_NOOP("core", "Permission denied"),
    QT_TRANSLATE_NOOP("core", "Is a directory"),
    QT_TRANSLATE_NOOP("core", "Not a directory"),
    QT_TRANSLATE_NOOP("core", "Too many levels of symbolic links"),
    QT_TRANSLATE_NOOP("core", "File name too long"),
    QT_TRANSLATE_NOOP("core", "Too many open files"),
    QT_TRANSLATE_NOOP("core", "No space left on device"),
    QT_TRANSLATE_NOOP("core", "Input/output error"),
    QT_TRANSLATE_NOOP("core", "Read-only file system"),
    QT_TRANSLATE_NOOP("core", "Text file busy"),
    QT_TRANSLATE_NOOP("core", "Device or resource busy"),
    QT_TRANSLATE_NOOP("core", "File too large"),
    QT_TRANSLATE_NOOP("core", "the coat \"%1\" is none of C, Au, Au-Pd and Cr"),
    QT_TRANSLATE_NOOP("core", "the data library has no density of %1"),
    QT_TRANSLATE_NOOP("core", "a coat is MATERIAL:NM, such as C:10"),
    QT_TRANSLATE_NOOP("core", "the coat's thickness must be a number of nm from 0 to %L1"),
    QT_TRANSLATE_NOOP("core", "unknown element symbol: %1"),
    QT_TRANSLATE_NOOP("core", "unknown element symbols: %1"),
    QT_TRANSLATE_NOOP("core", "given twice: %1"),
    QT_TRANSLATE_NOOP("core", "%1 at character %L2 of \"%3\""),
    QT_TRANSLATE_NOOP("core", "nothing after the hydrate's dot"),
    QT_TRANSLATE_NOOP("core", "more atoms than any real formula has"),
    QT_TRANSLATE_NOOP("core", "a ')' without its '('"),
    QT_TRANSLATE_NOOP("core", "an unexpected character"),
    QT_TRANSLATE_NOOP("core", "no element in the formula"),
    QT_TRANSLATE_NOOP("core", "a count that is no number"),
    QT_TRANSLATE_NOOP("core", "a count of 0"),
    QT_TRANSLATE_NOOP("core", "parentheses nested too deep"),
    QT_TRANSLATE_NOOP("core", "a '(' without its ')'"),
    QT_TRANSLATE_NOOP("core", "empty parentheses"),
    QT_TRANSLATE_NOOP("core", "an unknown element symbol"),
    QT_TRANSLATE_NOOP("core", "a symbol that starts lower-case"),
    QT_TRANSLATE_NOOP("core", "no formula given"),
    QT_TRANSLATE_NOOP("core", "a formula of more than %L1 characters"),
    QT_TRANSLATE_NOOP("core", "the data library cannot be loaded: %1"),
    QT_TRANSLATE_NOOP("core", "the data library has no atomic weight of %1"),
    QT_TRANSLATE_NOOP("core", "%1, and no NIST compound of the data library has that name"),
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
  return withLocaleDecimals(part, locale);
}

// f's translation, each "%n" by its text as match captured it, in one pass,
// so that a filled text holding "%2" stays as it is.
QString filledTranslation(const Filled &f, const QRegularExpressionMatch &match,
                          const QLocale &locale, int depth) {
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

// Empty, not an empty match, where head or tail already tell: an empty
// QRegularExpressionMatch builds and frees a pattern of its own.
std::optional<QRegularExpressionMatch> matchOf(const Filled &f, const QString &text) {
  if (!text.startsWith(f.head) || !text.endsWith(f.tail))
    return std::nullopt;
  QRegularExpressionMatch match = f.pattern.match(text);
  if (!match.hasMatch())
    return std::nullopt;
  return match;
}

QString translatedText(const QString &given, const QLocale &locale, int depth) {
  if (depth > 8)
    return given;
  const auto exact = [](const QString &text) -> std::optional<std::string_view> {
    const std::string utf8 = text.toStdString();
    for (const std::string_view id : message::kAll)
      if (id == utf8)
        return id;
    return std::nullopt;
  };
  if (const auto id = exact(given))
    return translated(*id);
  // A file's name may stand before its reason ("K412.msa: it is a binary
  // file…"): the reason is then the identifier, unless the whole text fills
  // one that says more ("%1 is '%2', not a number" would take the name and
  // the key's own identifier as its "%1").
  const qsizetype colon = given.indexOf(u": "_qs);
  const QString name = colon > 0 ? given.left(colon + 2) : QString();
  const QString rest = colon > 0 ? given.mid(colon + 2) : QString();
  if (colon > 0)
    if (const auto id = exact(rest))
      return name + translated(*id);
  for (const Filled &f : filledIdentifiers()) {
    if (const auto match = matchOf(f, given))
      return filledTranslation(f, *match, locale, depth);
    if (colon > 0)
      if (const auto match = matchOf(f, rest))
        return name + filledTranslation(f, *match, locale, depth);
  }
  if (colon > 0) {
    if (const QString translation = translatedText(rest, locale, depth + 1); translation != rest)
      return name + translation;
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

QString withLocaleDecimals(QString text, const QLocale &locale) {
  static const QRegularExpression decimalPoint(u"(?<=[0-9])\\.(?=[0-9])"_qs);
  return text.replace(decimalPoint, locale.decimalPoint());
}

QString localeNumber(double value, int decimals, const QLocale &locale) {
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(value, 'f', decimals);
}

} // namespace brindavel
