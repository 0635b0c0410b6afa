#include "ui/widgets/elementnames.h"

#include "core/element/element_names.h"

#include <QCoreApplication>

#include <string>

namespace brindavel {

namespace {

// For lupdate only: the lookup goes by core's own name, so English cannot
// drift from it.
[[maybe_unused]] constexpr const char *kForTranslation[] = {
    QT_TRANSLATE_NOOP("ElementName", "hydrogen"),
    QT_TRANSLATE_NOOP("ElementName", "helium"),
    QT_TRANSLATE_NOOP("ElementName", "lithium"),
    QT_TRANSLATE_NOOP("ElementName", "beryllium"),
    QT_TRANSLATE_NOOP("ElementName", "boron"),
    QT_TRANSLATE_NOOP("ElementName", "carbon"),
    QT_TRANSLATE_NOOP("ElementName", "nitrogen"),
    QT_TRANSLATE_NOOP("ElementName", "oxygen"),
    QT_TRANSLATE_NOOP("ElementName", "fluorine"),
    QT_TRANSLATE_NOOP("ElementName", "neon"),
    QT_TRANSLATE_NOOP("ElementName", "sodium"),
    QT_TRANSLATE_NOOP("ElementName", "magnesium"),
    QT_TRANSLATE_NOOP("ElementName", "aluminium"),
    QT_TRANSLATE_NOOP("ElementName", "silicon"),
    QT_TRANSLATE_NOOP("ElementName", "phosphorus"),
    QT_TRANSLATE_NOOP("ElementName", "sulfur"),
    QT_TRANSLATE_NOOP("ElementName", "chlorine"),
    QT_TRANSLATE_NOOP("ElementName", "argon"),
    QT_TRANSLATE_NOOP("ElementName", "potassium"),
    QT_TRANSLATE_NOOP("ElementName", "calcium"),
    QT_TRANSLATE_NOOP("ElementName", "scandium"),
    QT_TRANSLATE_NOOP("ElementName", "titanium"),
    QT_TRANSLATE_NOOP("ElementName", "vanadium"),
    QT_TRANSLATE_NOOP("ElementName", "chromium"),
    QT_TRANSLATE_NOOP("ElementName", "manganese"),
    QT_TRANSLATE_NOOP("ElementName", "iron"),
    QT_TRANSLATE_NOOP("ElementName", "cobalt"),
    QT_TRANSLATE_NOOP("ElementName", "nickel"),
    QT_TRANSLATE_NOOP("ElementName", "copper"),
    QT_TRANSLATE_NOOP("ElementName", "zinc"),
    QT_TRANSLATE_NOOP("ElementName", "gallium"),
    QT_TRANSLATE_NOOP("ElementName", "germanium"),
    QT_TRANSLATE_NOOP("ElementName", "arsenic"),
    QT_TRANSLATE_NOOP("ElementName", "selenium"),
    QT_TRANSLATE_NOOP("ElementName", "bromine"),
    QT_TRANSLATE_NOOP("ElementName", "krypton"),
    QT_TRANSLATE_NOOP("ElementName", "rubidium"),
    QT_TRANSLATE_NOOP("ElementName", "strontium"),
    QT_TRANSLATE_NOOP("ElementName", "yttrium"),
    QT_TRANSLATE_NOOP("ElementName", "zirconium"),
    QT_TRANSLATE_NOOP("ElementName", "niobium"),
    QT_TRANSLATE_NOOP("ElementName", "molybdenum"),
    QT_TRANSLATE_NOOP("ElementName", "technetium"),
    QT_TRANSLATE_NOOP("ElementName", "ruthenium"),
    QT_TRANSLATE_NOOP("ElementName", "rhodium"),
    QT_TRANSLATE_NOOP("ElementName", "palladium"),
    QT_TRANSLATE_NOOP("ElementName", "silver"),
    QT_TRANSLATE_NOOP("ElementName", "cadmium"),
    QT_TRANSLATE_NOOP("ElementName", "indium"),
    QT_TRANSLATE_NOOP("ElementName", "tin"),
    QT_TRANSLATE_NOOP("ElementName", "antimony"),
    QT_TRANSLATE_NOOP("ElementName", "tellurium"),
    QT_TRANSLATE_NOOP("ElementName", "iodine"),
    QT_TRANSLATE_NOOP("ElementName", "xenon"),
    QT_TRANSLATE_NOOP("ElementName", "caesium"),
    QT_TRANSLATE_NOOP("ElementName", "barium"),
    QT_TRANSLATE_NOOP("ElementName", "lanthanum"),
    QT_TRANSLATE_NOOP("ElementName", "cerium"),
    QT_TRANSLATE_NOOP("ElementName", "praseodymium"),
    QT_TRANSLATE_NOOP("ElementName", "neodymium"),
    QT_TRANSLATE_NOOP("ElementName", "promethium"),
    QT_TRANSLATE_NOOP("ElementName", "samarium"),
    QT_TRANSLATE_NOOP("ElementName", "europium"),
    QT_TRANSLATE_NOOP("ElementName", "gadolinium"),
    QT_TRANSLATE_NOOP("ElementName", "terbium"),
    QT_TRANSLATE_NOOP("ElementName", "dysprosium"),
    QT_TRANSLATE_NOOP("ElementName", "holmium"),
    QT_TRANSLATE_NOOP("ElementName", "erbium"),
    QT_TRANSLATE_NOOP("ElementName", "thulium"),
    QT_TRANSLATE_NOOP("ElementName", "ytterbium"),
    QT_TRANSLATE_NOOP("ElementName", "lutetium"),
    QT_TRANSLATE_NOOP("ElementName", "hafnium"),
    QT_TRANSLATE_NOOP("ElementName", "tantalum"),
    QT_TRANSLATE_NOOP("ElementName", "tungsten"),
    QT_TRANSLATE_NOOP("ElementName", "rhenium"),
    QT_TRANSLATE_NOOP("ElementName", "osmium"),
    QT_TRANSLATE_NOOP("ElementName", "iridium"),
    QT_TRANSLATE_NOOP("ElementName", "platinum"),
    QT_TRANSLATE_NOOP("ElementName", "gold"),
    QT_TRANSLATE_NOOP("ElementName", "mercury"),
    QT_TRANSLATE_NOOP("ElementName", "thallium"),
    QT_TRANSLATE_NOOP("ElementName", "lead"),
    QT_TRANSLATE_NOOP("ElementName", "bismuth"),
    QT_TRANSLATE_NOOP("ElementName", "polonium"),
    QT_TRANSLATE_NOOP("ElementName", "astatine"),
    QT_TRANSLATE_NOOP("ElementName", "radon"),
    QT_TRANSLATE_NOOP("ElementName", "francium"),
    QT_TRANSLATE_NOOP("ElementName", "radium"),
    QT_TRANSLATE_NOOP("ElementName", "actinium"),
    QT_TRANSLATE_NOOP("ElementName", "thorium"),
    QT_TRANSLATE_NOOP("ElementName", "protactinium"),
    QT_TRANSLATE_NOOP("ElementName", "uranium")};

} // namespace

QString shownElementName(int z) {
  const std::string english(elementName(z));
  return QCoreApplication::translate("ElementName", english.c_str());
}

} // namespace brindavel
