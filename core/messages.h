// Texts core hands to people through the windows, each an identifier the
// windows translate (ui/app/translations: coreText): the English text is the
// identifier, as Qt's tr() takes its source texts: "%1" stands for a text
// the caller fills in (fillMessage), "%L1" for a number, which the windows
// write with their locale's decimals. The command lines print them filled,
// in English.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace brindavel::message {

// Where a condition of an identification came from.
inline constexpr std::string_view kTyped = "typed";
inline constexpr std::string_view kFile = "file";
inline constexpr std::string_view kAssumedLastChannel = "assumed: the spectrum's last channel";
inline constexpr std::string_view kEstimatedFromPeaks = "estimated from %L1 peaks";
inline constexpr std::string_view kAssumedNoIsolatedPeak = "assumed: no isolated peak to measure";
inline constexpr std::string_view kFileBeamKvNoTube = "file (#BEAMKV, no tube)";
inline constexpr std::string_view kATube = "a tube";
inline constexpr std::string_view kNoBeamKv = "no beam kV in the file";

// Where a detector's layer stated in a file was read, and what came of it
// (core/spectrum/emsa_layer_keys, spectrum_text): %1 a thickness, %2 the
// layer's material, %3 the unit it was read in, %4 which unit that was.
inline constexpr std::string_view kLayerNoNumber = "\"%1\" is no number: refused";
inline constexpr std::string_view kLayerNoUnit =
    "\"-%1\" after the keyword is no unit of length: refused";
inline constexpr std::string_view kLayerBelowZero = "%1 %2 is below 0: refused";
inline constexpr std::string_view kLayerZeroIsNone = "no %1 layer; taken";
inline constexpr std::string_view kLayerZeroRefused =
    "a detector is never without its %1, so the writer gave no value; refused, the detector's "
    "own holds";
inline constexpr std::string_view kTheFormatsUnit = "the format's unit";
inline constexpr std::string_view kTheKeywordsUnit = "the keyword's unit";
inline constexpr std::string_view kLayerUsual =
    "%1 of %2 read in %3 (%4), a usual thickness; taken";
inline constexpr std::string_view kLayerUnusual =
    "%1 of %2 read in %3 (%4), unusual (usual %5) but possible; taken";
inline constexpr std::string_view kLayerOutside =
    "%1 of %2 read in %3 (%4), outside the %5 any detector has (%6); refused";
inline constexpr std::string_view kInNoUnitUsual = "in no unit is it a usual one";
inline constexpr std::string_view kUsualIn = "it would be usual in %1";
inline constexpr std::string_view kEitherOr = "%1 or %2";
inline constexpr std::string_view kNotANumberNotRead = "not a number; not read";
inline constexpr std::string_view kNoSuchLayer = "the file states no such layer";
inline constexpr std::string_view kLayerShownUsual =
    "%1 of %2 read in %3, a usual thickness; shown, not applied";
inline constexpr std::string_view kLayerShownUnusual =
    "%1 of %2 read in %3; usual is %4 to %5, %6; shown, not applied";
inline constexpr std::string_view kLayerShown = "%1 of %2 read in %3; shown, not applied";
inline constexpr std::string_view kInNoLikelyUnit = "in no likely unit";
inline constexpr std::string_view kProbablyIn = "so the value is probably in %1";
inline constexpr std::string_view kCoversAFraction =
    "%1 (covers a fraction %2 of the window: its support grid)";
inline constexpr std::string_view kSiDeadLayer = "Si dead layer";
inline constexpr std::string_view kSiActiveLayer = "Si active layer";
inline constexpr std::string_view kPolymer = "polymer";
inline constexpr std::string_view kDiamond = "diamond";
inline constexpr std::string_view kHydrocarbon = "hydrocarbon";
// A Bruker file's resolution, %1 in eV.
inline constexpr std::string_view kFwhmFromSigmas =
    "FWHM at Mn Kα %L1 eV from the file's SigmaAbs and SigmaLin (σ² = SigmaAbs + SigmaLin·E)";

// Why an element has no line free of the others (core/analysis/overlaps),
// a clause a line, joined by "; ": %1 the line, %2 its neighbour, %3 a share
// in per cent.
inline constexpr std::string_view kNoLineExcited =
    "no line excited at E0 above the minimum relative";
inline constexpr std::string_view kLineOverlaps = "%1 overlaps %2 (%L3 % of its counts)";
inline constexpr std::string_view kTheOthers = "the others";
inline constexpr std::string_view kLineTooWeak = "%1 too weak (%L2 % of the strongest)";
inline constexpr std::string_view kLineNotApart = "%1 not seen apart";

// A composition stated in a file (core/output/spectrum_tables), %1 its
// elements.
inline constexpr std::string_view kWithDensity = "%1; density %L2 g/cm³";

// Where the model's composition and window came from
// (core/analysis/model_overlay).
inline constexpr std::string_view kFileComposition = "file (##D2STDCMP)";
inline constexpr std::string_view kFileNamedComposition = "file (##D2STDCMP %1)";
inline constexpr std::string_view kTheFilesLayers = "the file's layers";

// What the quantification refuses or notes (core/analysis/quantification):
// %1 a file's name or an element, then its numbers.
inline constexpr std::string_view kQuantNoEnergyScale =
    "%1: the spectrum has no energy scale or too few channels";
inline constexpr std::string_view kQuantXrf =
    "%1: an XRF spectrum; the quantification models electron excitation";
inline constexpr std::string_view kQuantNoBeam = "%1: the file states no beam energy (#BEAMKV)";
inline constexpr std::string_view kQuantNoTakeoff =
    "%1: the file states no take-off angle (#ELEVANGLE)";
inline constexpr std::string_view kQuantNoLiveTime = "%1: the file states no live time (#LIVETIME)";
inline constexpr std::string_view kQuantNoStandard =
    "no standard given, and not asked for standardless";
inline constexpr std::string_view kNotStated = "not stated";
inline constexpr std::string_view kQuantBeamApart =
    "%1: beam %2, the unknown's %L3 kV: more than 1 % apart";
inline constexpr std::string_view kQuantTakeoffApart =
    "%1: take-off angle %2, the unknown's %L3°: more than 1 % apart";
inline constexpr std::string_view kQuantNoComposition =
    "%1: no composition, neither in the file (##D2STDCMP) nor given (FILE=FORMULA)";
inline constexpr std::string_view kQuantChannelsDiffer =
    "%1: its channels differ from the unknown's (%L2 of %L3 eV)";
inline constexpr std::string_view kQuantFwhmAssumed =
    "%1: no FWHM in the file and no isolated peak to measure it on: %L2 eV at Mn Kα assumed";
inline constexpr std::string_view kQuantCoatElement = "%1 identified, taken as the coat's";
inline constexpr std::string_view kQuantCoatUnstated =
    "%1 identified, and no coat given or stated: if it is the coat's, name the coat (--coat); to "
    "quantify it, name the elements (--elements)";
inline constexpr std::string_view kQuantNothingIdentified =
    "%1: the identification names no element to quantify";
inline constexpr std::string_view kQuantNoValence =
    "no valence for %1 in the oxide table: give --valence %1=N";
inline constexpr std::string_view kQuantDoseRatioIgnored =
    "--dose-ratio ignored: every file states its probe current";
inline constexpr std::string_view kQuantNoCurrentRatio =
    "no probe current in %1: doses are live times, the unknown's current %L2 × the standards'";
inline constexpr std::string_view kQuantNoCurrentEqual =
    "no probe current in %1: doses are live times, the currents taken as equal";
inline constexpr std::string_view kQuantHoldsNo = "%1: holds no %2";
inline constexpr std::string_view kQuantNoStandardHolds =
    "no standard holds %1: give one (--standard %1=FILE), leave it out (--elements) or, if it is "
    "the coat's, name the coat (--coat), or ask for --standardless";
inline constexpr std::string_view kQuantNoLineExcited =
    "%1 has no line excited at %L2 keV above %L3 keV";
inline constexpr std::string_view kQuantNoIntensity = "the model gives %1 no intensity";
inline constexpr std::string_view kQuantDoesNotShow =
    "%1: does not show %2 (the filter at %L3 keV: %L4 σ)";
inline constexpr std::string_view kQuantInRegion =
    "%1: %2 lies in the region of %3; its fitted share is taken out of the reference";
inline constexpr std::string_view kQuantNegative = "%1: %2; weighted by the background model";
inline constexpr std::string_view kQuantNoBlank =
    "no blank: %1 alone lacks %2, and one standard cannot tell the instrument's signal from its "
    "own trace";
inline constexpr std::string_view kQuantBlankOff =
    "blank k %L1 off (median of %L2 standards without %3)";
inline constexpr std::string_view kQuantNotDetected = "not detected, < %L1 %";
inline constexpr std::string_view kQuantNotConverged =
    "the iteration did not converge in %L1 steps (last change %2): the values are the last ones";
inline constexpr std::string_view kQuantNothingToQuantify = "%1: nothing to quantify";

// The quantification's method, a clause each.
inline constexpr std::string_view kMethodFit =
    "SNIP background off, Schamber filter fit (top-hat of one FWHM) of %1, Poisson weights";
inline constexpr std::string_view kTheModelsFamilies = "the model's pure-element families";
inline constexpr std::string_view kTheStandardsFamilies = "the standards' families";
inline constexpr std::string_view kTheStandardsOverlapsByLevel =
    "the standards' families, those only overlapping as the model's lines per initial level";
inline constexpr std::string_view kPerUnitDose = "k per unit dose (%1)";
inline constexpr std::string_view kXppIteration =
    "XPP (%1), simple iteration to 1e-6 mass fraction";
inline constexpr std::string_view kMuKissel = "μ/ρ Kissel's (xraylib CS_Total_Kissel)";
inline constexpr std::string_view kMuXraylib = "μ/ρ xraylib's CS_Total";
inline constexpr std::string_view kCoatGiven = "coat %1 %L2 nm, %L3 g/cm³";
inline constexpr std::string_view kEachFilesCoat = "each file's own coat";
inline constexpr std::string_view kIncompleteCharge =
    "incomplete charge within %L1 µm of the crystal's front";
inline constexpr std::string_view kSecondaryFluorescence =
    "secondary fluorescence by lines and continuum (%1)";
inline constexpr std::string_view kBlanksOff = "blanks off";
inline constexpr std::string_view kNormalisedTo100 = "normalised to 100 %";

// Why a formula typed is refused (core/physics/absorber): %1 the reason,
// %2 where in the text, %3 the text.
inline constexpr std::string_view kFormulaAt = "%1 at character %L2 of \"%3\"";
inline constexpr std::string_view kNothingAfterDot = "nothing after the hydrate's dot";
inline constexpr std::string_view kTooManyAtoms = "more atoms than any real formula has";
inline constexpr std::string_view kCloseWithoutOpen = "a ')' without its '('";
inline constexpr std::string_view kUnexpectedCharacter = "an unexpected character";
inline constexpr std::string_view kNoElementInFormula = "no element in the formula";
inline constexpr std::string_view kCountNoNumber = "a count that is no number";
inline constexpr std::string_view kCountOfZero = "a count of 0";
inline constexpr std::string_view kNestedTooDeep = "parentheses nested too deep";
inline constexpr std::string_view kOpenWithoutClose = "a '(' without its ')'";
inline constexpr std::string_view kEmptyParentheses = "empty parentheses";
inline constexpr std::string_view kUnknownSymbolInFormula = "an unknown element symbol";
inline constexpr std::string_view kLowerCaseSymbol = "a symbol that starts lower-case";
inline constexpr std::string_view kNoFormulaGiven = "no formula given";
inline constexpr std::string_view kFormulaTooLong = "a formula of more than %L1 characters";
inline constexpr std::string_view kLibraryNotLoaded = "the data library cannot be loaded: %1";
inline constexpr std::string_view kNoAtomicWeight = "the data library has no atomic weight of %1";
inline constexpr std::string_view kNoNistCompound =
    "%1, and no NIST compound of the data library has that name";

// Why a list of element symbols typed is refused (core/physics/element_set):
// %1 the symbols, joined by ", ".
inline constexpr std::string_view kUnknownSymbol = "unknown element symbol: %1";
inline constexpr std::string_view kUnknownSymbols = "unknown element symbols: %1";
inline constexpr std::string_view kGivenTwice = "given twice: %1";

// Why a coat typed is refused (core/physics/coat): %1 what was typed.
inline constexpr std::string_view kCoatNoneOf = "the coat \"%1\" is none of C, Au, Au-Pd and Cr";
inline constexpr std::string_view kCoatNoDensity = "the data library has no density of %1";
inline constexpr std::string_view kCoatSyntax = "a coat is MATERIAL:NM, such as C:10";
inline constexpr std::string_view kCoatThicknessRange =
    "the coat's thickness must be a number of nm from 0 to %L1";

// How a reader knew the unit of a file's energies (core/spectrum).
inline constexpr std::string_view kUnitFromBruker = "Bruker's CalibAbs and CalibLin are in keV";
inline constexpr std::string_view kElementsChosenInEsprit = "Elements chosen in Esprit";
inline constexpr std::string_view kHeaderNamesKeV = "the header names keV";
inline constexpr std::string_view kHeaderNamesEv = "the header names eV";
inline constexpr std::string_view kGuessedFromRange = "guessed from the energies' range, %1 to %2";
inline constexpr std::string_view kEnergyUnitWarning = "energy unit %1: %2";
inline constexpr std::string_view kGuessedFromGainBadUnit =
    "guessed from the energy per channel, %1 (#XUNITS '%2' names no energy)";
inline constexpr std::string_view kGuessedFromGainNoUnit =
    "guessed from the energy per channel, %1 (no #XUNITS)";
inline constexpr std::string_view kMcaLabelNoUnit =
    "the calibration LABEL '%1' names no energy unit; keV assumed";
inline constexpr std::string_view kMcaLabel = "the calibration LABEL";

// The coats the quantification took, a file each, joined by ", ".
inline constexpr std::string_view kCoatGivenNote = "coat given: %1";
inline constexpr std::string_view kCoatsFromFilesNote = "coats from the files: %1";
inline constexpr std::string_view kCoatOfFile = "%1 %2 at %L3 g/cm³";
inline constexpr std::string_view kNoCoatOfFile = "%1 none";

// Why a file is no spectrum to read (core/spectrum): %1 its name.
inline constexpr std::string_view kBinaryControlBytes =
    "it is a binary file, not text (%L1 control bytes in its first %L2)";
inline constexpr std::string_view kBinaryNulByte =
    "it is a binary file, not text (a NUL byte at offset %L1)";
inline constexpr std::string_view kNotARegularFile =
    "%1: is not a regular file (a folder, a device or a pipe)";
inline constexpr std::string_view kCannotBeOpened = "%1: cannot be opened (%2)";
inline constexpr std::string_view kTooLargeForASpectrum =
    "%1: is %L2 MB, larger than any spectrum file (the limit is %L3 MB, for %L4 channels)";
inline constexpr std::string_view kReadingFailed = "%1: reading it failed (%2)";
inline constexpr std::string_view kOrMore = "%1 or more";
inline constexpr std::string_view kMarkupNotASpectrum =
    "%1: it is markup but not a spectrum this program reads (Bruker spx, Amptek mca)";

// What an EMSA file's data lack (core/spectrum/emsa_reader).
inline constexpr std::string_view kNPointsNotANumber = "#NPOINTS is '%1', not a number of points";
inline constexpr std::string_view kXWithoutY = "its XY data end in an x without a y (%L1 values)";
inline constexpr std::string_view kLooksTruncated = "the file looks truncated";
inline constexpr std::string_view kNoDataAfterSpectrum = "it holds no data after #SPECTRUM";
inline constexpr std::string_view kTruncatedData =
    "it is truncated: #NPOINTS says %1 but the data stop at %L2 (line %L3) with no #ENDOFDATA";

// Detector windows (core/physics/detector_efficiency).
inline constexpr std::string_view kWindowless = "none (windowless)";
inline constexpr std::string_view kPolymerWindow = "polymer 0.3 µm + Al 40 nm, grid 77 % open";
inline constexpr std::string_view kUserTable = "user table";
inline constexpr std::string_view kFromTheFilesLayers = "from the file's layers";

// What a reader refuses or warns of in a file's keys and data
// (core/spectrum): %1 a keyword or a value as the file wrote it.
inline constexpr std::string_view kKeyNotANumber = "#%1 (%2) is '%3', not a number";
inline constexpr std::string_view kWhatFwhmAtMnKa = "FWHM at Mn Kα";
inline constexpr std::string_view kWhatFano = "Fano factor";
inline constexpr std::string_view kWhatBeamVoltage = "beam voltage";
inline constexpr std::string_view kWhatLiveTime = "live time";
inline constexpr std::string_view kWhatRealTime = "real time";
inline constexpr std::string_view kWhatElevation = "detector elevation";
inline constexpr std::string_view kWhatStageTilt = "stage tilt";
inline constexpr std::string_view kLineNotANumber = "line %L1: '%2' is not a number";
inline constexpr std::string_view kMoreValuesThanChannels =
    "it holds more values than a spectrum has channels (%L1)";
inline constexpr std::string_view kNPointsMismatch =
    "#NPOINTS says %1 but the data hold %L2 channels; the data are used";
inline constexpr std::string_view kXPerChanNotANumber =
    "#XPERCHAN (the energy per channel) is '%1', not a number";
inline constexpr std::string_view kOffsetNotANumber =
    "#OFFSET (the energy of the first channel) is '%1', not a number";
inline constexpr std::string_view kXyOnePoint =
    "its XY data have one point, so no energy per channel";
inline constexpr std::string_view kXOfPointNotANumber = "the x of point %L1 is not a number";
inline constexpr std::string_view kXyNotEven =
    "its XY energies are not evenly spaced (point %L1: %2)";
inline constexpr std::string_view kXPerChanMissing =
    "#XPERCHAN (the energy per channel) is missing, so the channels have no energies";
inline constexpr std::string_view kChOffsetNotANumber = "#CHOFFSET is '%1', not a number";
inline constexpr std::string_view kOffsetFromChOffset =
    "no #OFFSET: the first channel's energy comes from #CHOFFSET";
inline constexpr std::string_view kOffsetMissing =
    "#OFFSET (the energy of the first channel) is missing";
inline constexpr std::string_view kXPerChanDisagrees =
    "#XPERCHAN %1 disagrees with the XY energies (%2 a channel); the energies are used";
inline constexpr std::string_view kRatesTimesLiveTime =
    "#YUNITS '%1': rates times the live time, %2 s, give the counts";
inline constexpr std::string_view kRatesNoLiveTime =
    "#YUNITS '%1' are rates and no live time is given: shown as rates, so their Poisson noise is "
    "unknown";
inline constexpr std::string_view kNoSpectrumLine = "it has no #SPECTRUM line, so no data";
inline constexpr std::string_view kNotEmsa =
    "it is not an EMSA/MAS file (no #FORMAT and no #SPECTRUM line)";
inline constexpr std::string_view kStageTiltedBy =
    "the stage is tilted %1°, so the take-off angle differs from the detector elevation given";
inline constexpr std::string_view kDataTypeUndefined =
    "#DATATYPE is '%1'; only Y and XY are defined";
inline constexpr std::string_view kColumnLineNotAPair =
    "line %L1: '%2' is not an energy and a count";
inline constexpr std::string_view kNoSpectrumRead =
    "it is not a spectrum this program reads (no EMSA, spx or mca header, and no two columns of "
    "numbers in its first %L1 lines)";
inline constexpr std::string_view kMoreChannelsThanASpectrum =
    "it holds more channels than a spectrum has (%L1)";
inline constexpr std::string_view kFewerThanTwoLines =
    "it holds fewer than two lines of energy and counts";
inline constexpr std::string_view kEnergyNotFinite = "an energy is not a finite number";
inline constexpr std::string_view kEnergiesDoNotIncrease =
    "its energies do not increase (%1 to %2)";
inline constexpr std::string_view kEnergiesNotEven =
    "its energies are not evenly spaced (line of energy %1)";
inline constexpr std::string_view kXmlNotAccepted = "it is not XML this reader accepts: %1";
inline constexpr std::string_view kNoBrukerSpectrum =
    "it is XML but holds no Bruker spectrum (no ClassInstance of Type TRTSpectrum)";
inline constexpr std::string_view kSeveralSpectra = "it holds %L1 spectra; the first is read";
inline constexpr std::string_view kNoChannelsElement = "it has no <Channels>, so no counts";
inline constexpr std::string_view kChannelNotANumber = "channel %L1: '%2' is not a number";
inline constexpr std::string_view kNoCalibLin =
    "it has no <CalibLin> (the energy per channel), so the channels have no energies";
inline constexpr std::string_view kNoCalibAbs =
    "it has no <CalibAbs> (the energy of the first channel)";
inline constexpr std::string_view kCalibLinNotANumber =
    "<CalibLin> (the energy per channel) is '%1', not a number";
inline constexpr std::string_view kCalibAbsNotANumber =
    "<CalibAbs> (the energy of the first channel) is '%1', not a number";
inline constexpr std::string_view kChannelCountMismatch =
    "ChannelCount says %1 but <Channels> holds %L2; the data are used";
inline constexpr std::string_view kStageTilted =
    "the stage is tilted, so the take-off angle differs from the elevation";
inline constexpr std::string_view kDataEndsWithoutEnd = "<<DATA>> ends at <<%1>> without <<END>>";
inline constexpr std::string_view kMcaKeyNotANumber = "%1 is '%2', not a number";
inline constexpr std::string_view kCalibrationLineNotAPair =
    "calibration line %L1 is not a channel and an energy";
inline constexpr std::string_view kNoDataSection = "it has no <<DATA>> section with counts";
inline constexpr std::string_view kMcaTruncated =
    "it is truncated: <<DATA>> has no <<END>> (%L1 channels read)";
inline constexpr std::string_view kNoCalibrationPoints =
    "it has no <<CALIBRATION>> of two or more points, so the channels have no energies";
inline constexpr std::string_view kCalibrationOneChannel =
    "its <<CALIBRATION>> points all lie on one channel";

// The errors a file most often meets (core/platform/error_texts.h), in
// glibc's English, so that the command lines print what they printed when
// the system said it.
inline constexpr std::string_view kNoSuchFile = "No such file or directory";
inline constexpr std::string_view kPermissionDenied = "Permission denied";
inline constexpr std::string_view kIsADirectory = "Is a directory";
inline constexpr std::string_view kNotADirectory = "Not a directory";
inline constexpr std::string_view kTooManyLinks = "Too many levels of symbolic links";
inline constexpr std::string_view kNameTooLong = "File name too long";
inline constexpr std::string_view kTooManyOpenFiles = "Too many open files";
inline constexpr std::string_view kNoSpaceLeft = "No space left on device";
inline constexpr std::string_view kInputOutputError = "Input/output error";
inline constexpr std::string_view kReadOnlyFileSystem = "Read-only file system";
inline constexpr std::string_view kTextFileBusy = "Text file busy";
inline constexpr std::string_view kDeviceBusy = "Device or resource busy";
inline constexpr std::string_view kFileTooLarge = "File too large";

// Every identifier above, for the windows' table of translations.
inline constexpr std::array kAll = {kTyped,
                                    kFile,
                                    kAssumedLastChannel,
                                    kEstimatedFromPeaks,
                                    kAssumedNoIsolatedPeak,
                                    kFileBeamKvNoTube,
                                    kATube,
                                    kNoBeamKv,
                                    kLayerNoNumber,
                                    kLayerNoUnit,
                                    kLayerBelowZero,
                                    kLayerZeroIsNone,
                                    kLayerZeroRefused,
                                    kTheFormatsUnit,
                                    kTheKeywordsUnit,
                                    kLayerUsual,
                                    kLayerUnusual,
                                    kLayerOutside,
                                    kInNoUnitUsual,
                                    kUsualIn,
                                    kEitherOr,
                                    kNotANumberNotRead,
                                    kNoSuchLayer,
                                    kLayerShownUsual,
                                    kLayerShownUnusual,
                                    kLayerShown,
                                    kInNoLikelyUnit,
                                    kProbablyIn,
                                    kCoversAFraction,
                                    kSiDeadLayer,
                                    kSiActiveLayer,
                                    kPolymer,
                                    kDiamond,
                                    kHydrocarbon,
                                    kFwhmFromSigmas,
                                    kNoLineExcited,
                                    kLineOverlaps,
                                    kTheOthers,
                                    kLineTooWeak,
                                    kLineNotApart,
                                    kWindowless,
                                    kPolymerWindow,
                                    kUserTable,
                                    kFromTheFilesLayers,
                                    kWithDensity,
                                    kFileComposition,
                                    kFileNamedComposition,
                                    kTheFilesLayers,
                                    kQuantNoEnergyScale,
                                    kQuantXrf,
                                    kQuantNoBeam,
                                    kQuantNoTakeoff,
                                    kQuantNoLiveTime,
                                    kQuantNoStandard,
                                    kNotStated,
                                    kQuantBeamApart,
                                    kQuantTakeoffApart,
                                    kQuantNoComposition,
                                    kQuantChannelsDiffer,
                                    kQuantFwhmAssumed,
                                    kQuantCoatElement,
                                    kQuantCoatUnstated,
                                    kQuantNothingIdentified,
                                    kQuantNoValence,
                                    kQuantDoseRatioIgnored,
                                    kQuantNoCurrentRatio,
                                    kQuantNoCurrentEqual,
                                    kQuantHoldsNo,
                                    kQuantNoStandardHolds,
                                    kQuantNoLineExcited,
                                    kQuantNoIntensity,
                                    kQuantDoesNotShow,
                                    kQuantInRegion,
                                    kQuantNegative,
                                    kQuantNoBlank,
                                    kQuantBlankOff,
                                    kQuantNotDetected,
                                    kQuantNotConverged,
                                    kQuantNothingToQuantify,
                                    kMethodFit,
                                    kTheModelsFamilies,
                                    kTheStandardsFamilies,
                                    kTheStandardsOverlapsByLevel,
                                    kPerUnitDose,
                                    kXppIteration,
                                    kMuKissel,
                                    kMuXraylib,
                                    kCoatGiven,
                                    kEachFilesCoat,
                                    kIncompleteCharge,
                                    kSecondaryFluorescence,
                                    kBlanksOff,
                                    kNormalisedTo100,
                                    kUnitFromBruker,
                                    kElementsChosenInEsprit,
                                    kHeaderNamesKeV,
                                    kHeaderNamesEv,
                                    kGuessedFromRange,
                                    kEnergyUnitWarning,
                                    kGuessedFromGainBadUnit,
                                    kGuessedFromGainNoUnit,
                                    kMcaLabelNoUnit,
                                    kMcaLabel,
                                    kCoatGivenNote,
                                    kCoatsFromFilesNote,
                                    kCoatOfFile,
                                    kNoCoatOfFile,
                                    kBinaryControlBytes,
                                    kBinaryNulByte,
                                    kNotARegularFile,
                                    kCannotBeOpened,
                                    kTooLargeForASpectrum,
                                    kReadingFailed,
                                    kOrMore,
                                    kMarkupNotASpectrum,
                                    kNPointsNotANumber,
                                    kXWithoutY,
                                    kLooksTruncated,
                                    kNoDataAfterSpectrum,
                                    kTruncatedData,
                                    kKeyNotANumber,
                                    kWhatFwhmAtMnKa,
                                    kWhatFano,
                                    kWhatBeamVoltage,
                                    kWhatLiveTime,
                                    kWhatRealTime,
                                    kWhatElevation,
                                    kWhatStageTilt,
                                    kLineNotANumber,
                                    kMoreValuesThanChannels,
                                    kNPointsMismatch,
                                    kXPerChanNotANumber,
                                    kOffsetNotANumber,
                                    kXyOnePoint,
                                    kXOfPointNotANumber,
                                    kXyNotEven,
                                    kXPerChanMissing,
                                    kChOffsetNotANumber,
                                    kOffsetFromChOffset,
                                    kOffsetMissing,
                                    kXPerChanDisagrees,
                                    kRatesTimesLiveTime,
                                    kRatesNoLiveTime,
                                    kNoSpectrumLine,
                                    kNotEmsa,
                                    kStageTiltedBy,
                                    kDataTypeUndefined,
                                    kColumnLineNotAPair,
                                    kNoSpectrumRead,
                                    kMoreChannelsThanASpectrum,
                                    kFewerThanTwoLines,
                                    kEnergyNotFinite,
                                    kEnergiesDoNotIncrease,
                                    kEnergiesNotEven,
                                    kXmlNotAccepted,
                                    kNoBrukerSpectrum,
                                    kSeveralSpectra,
                                    kNoChannelsElement,
                                    kChannelNotANumber,
                                    kNoCalibLin,
                                    kNoCalibAbs,
                                    kCalibLinNotANumber,
                                    kCalibAbsNotANumber,
                                    kChannelCountMismatch,
                                    kStageTilted,
                                    kDataEndsWithoutEnd,
                                    kMcaKeyNotANumber,
                                    kCalibrationLineNotAPair,
                                    kNoDataSection,
                                    kMcaTruncated,
                                    kNoCalibrationPoints,
                                    kCalibrationOneChannel,
                                    kNoSuchFile,
                                    kPermissionDenied,
                                    kIsADirectory,
                                    kNotADirectory,
                                    kTooManyLinks,
                                    kNameTooLong,
                                    kTooManyOpenFiles,
                                    kNoSpaceLeft,
                                    kInputOutputError,
                                    kReadOnlyFileSystem,
                                    kTextFileBusy,
                                    kDeviceBusy,
                                    kFileTooLarge,
                                    kCoatNoneOf,
                                    kCoatNoDensity,
                                    kCoatSyntax,
                                    kCoatThicknessRange,
                                    kUnknownSymbol,
                                    kUnknownSymbols,
                                    kGivenTwice,
                                    kFormulaAt,
                                    kNothingAfterDot,
                                    kTooManyAtoms,
                                    kCloseWithoutOpen,
                                    kUnexpectedCharacter,
                                    kNoElementInFormula,
                                    kCountNoNumber,
                                    kCountOfZero,
                                    kNestedTooDeep,
                                    kOpenWithoutClose,
                                    kEmptyParentheses,
                                    kUnknownSymbolInFormula,
                                    kLowerCaseSymbol,
                                    kNoFormulaGiven,
                                    kFormulaTooLong,
                                    kLibraryNotLoaded,
                                    kNoAtomicWeight,
                                    kNoNistCompound};

// message with "%1", "%2", … (and "%L1", …) replaced by the texts given, in
// one pass (a text given that holds "%2" stays as it is).
inline std::string fillMessage(std::string_view message,
                               std::initializer_list<std::string_view> texts) {
  std::string out;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const std::size_t digit = i + 1 < message.size() && message[i + 1] == 'L' ? i + 2 : i + 1;
    if (message[i] == '%' && digit < message.size() && message[digit] >= '1' &&
        message[digit] <= '9') {
      const auto n = std::size_t(message[digit] - '1');
      if (n < texts.size()) {
        out += *(texts.begin() + n);
        i = digit;
        continue;
      }
    }
    out += message[i];
  }
  return out;
}

// message with its "%1" or "%L1" replaced by number.
inline std::string fillMessage(std::string_view message, std::string_view number) {
  return fillMessage(message, {number});
}

} // namespace brindavel::message
