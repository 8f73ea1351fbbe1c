/*
 * Defines the name list from which the game's review copies its words, found by position alone.
 * The string views point at literals, which live as long as the program, so nobody has to own or
 * free them.
 */
#include "apps/small/korvin/element_name_table.h"

namespace apps::korvin {

// The position carries the atomic number, so an inserted or dropped name shifts every later
// element. Too few names would still compile and leave empty views at the end. Names use plain
// capitals, as in MOLYBDAEN, because the game compares one typed character with one stored
// character and raises small letters by code.
const std::array<std::string_view, kNamedElements> kElementNameTable = {
    "WASSERSTOFF",  "HELIUM",         "LITHIUM",     "BERYLLIUM",  "BOR",         "KOHLENSTOFF",
    "STICKSTOFF",   "SAUERSTOFF",     "FLUOR",       "NEON",       "NATRIUM",     "MAGNESIUM",
    "ALUMINIUM",    "SILICIUM",       "PHOSPHOR",    "SCHWEFEL",   "CHLOR",       "ARGON",
    "KALIUM",       "CALCIUM",        "SCANDIUM",    "TITAN",      "VANADIN",     "CHROM",
    "MANGAN",       "EISEN",          "KOBALT",      "NICKEL",     "KUPFER",      "ZINK",
    "GALLIUM",      "GERMANIUM",      "ARSEN",       "SELEN",      "BROM",        "KRYPTON",
    "RUBIDIUM",     "STRONTIUM",      "YTTRIUM",     "ZIRKONIUM",  "NIOB",        "MOLYBDAEN",
    "TECHNITIUM",   "RUTHENIUM",      "RHODIUM",     "PALLADIUM",  "SILBER",      "CADMIUM",
    "INDIUM",       "ZINN",           "ANTIMON",     "TELLUR",     "IOD",         "XENON",
    "CAESIUM",      "BARIUM",         "LANTHAN",     "CER",        "PRASEODYM",   "NEODYM",
    "PROMETHIUM",   "SAMARIUM",       "EUROPIUM",    "GADOLINIUM", "TERBIUM",     "DYSPROSIUM",
    "HOLMIUM",      "ERBIUM",         "THULIUM",     "YTTERBIUM",  "LUTETIUM",    "HAFNIUM",
    "TANTAL",       "WOLFRAM",        "RHENIUM",     "OSMIUM",     "IRIDIUM",     "PLATIN",
    "GOLD",         "QUECKSILBER",    "THALIUM",     "BLEI",       "WISMUT",      "POLONIUM",
    "ASTAT",        "RADON",          "FRANCIUM",    "RADIUM",     "ACTINIUM",    "THORIUM",
    "PROCTATINIUM", "URAN",           "NEPTUNIUM",   "PLUTONIUM",  "AMERICIUM",   "CURIUM",
    "BERKELIUM",    "CALIFORNIUM",    "EINSTEINIUM", "FERMIUM",    "MENDELEVIUM", "NOBELIUM",
    "LAWRENCIUM",   "KURTSCHATOVIUM",
};

}  // namespace apps::korvin
