/*
 * Holds the question table as text lines of alternating names and symbols, which Elemente reads
 * item by item through its ConstantTable. The order matters: the reader recognises the end of the
 * short list by the symbol "W" and the end of the whole table by "Zr", and rewinds there. A new
 * important element therefore belongs before WOLFRAM, any other one between WOLFRAM and ZIRKONIUM.
 */
#include "apps/small/elemente/element_names.h"

namespace apps::elemente {

// The important elements first (up to WOLFRAM), then the rest; spellings as the test has always
// asked them.
const std::vector<std::string>& ElementNameSymbolLines() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Names use plain letters such as AE, which keeps one byte per screen column for
  // centring.
  static const std::vector<std::string> lines = {
      "ALUMINIUM, Al, ARGON, Ar, ARSEN, As, BARIUM, Ba, BERYLLIUM, Be",
      "BLEI, Pb, BOR, B, BROM, Br, CAESIUM, Cs, CADMIUM, Cd",
      "CALCIUM, Ca, CHLOR, Cl, CHROM, Cr, EISEN, Fe, FLUOR, F",
      "GOLD, Au, HELIUM, He, IOD, I, KALIUM, K, KOBALT, Co",
      "KOHLENSTOFF, C, KRYPTON, Kr, KUPFER, Cu, LITHIUM, Li, MAGNESIUM, Mg",
      "MANGAN, Mn, NATRIUM, Na, NEON, Ne, NICKEL, Ni, PHOSPHOR, P",
      "PLATIN, Pt, PLUTONIUM, Pu, QUECKSILBER, Hg, PALLADIUM, Pd, RUBIDIUM, Rb",
      "SAUERSTOFF, O, SCHWEFEL, S, SILBER, Ag, STICKSTOFF, N, STRONTIUM, Sr",
      "TITAN, Ti, URAN, U, WASSERSTOFF, H, XENON, Xe, ZINN, Sn",
      "ZINK, Zn, SILICIUM, Si, TITAN, Ti, VANADIUM, V, WOLFRAM, W",
      "ACTINIUM, Ac, AMERICUM, Am, ANTIMON, Sb, ASTAT, At, BERKELIUM, Bk",
      "CALIFORNIUM, Cf, CER, Ce, CURIUM, Cm, DYSPROSIUM, Dy, EINSTEINIUM, Es",
      "ERBIUM, Er, EUROPIUM, Eu, FERMIUM, Fm, FRANCIUM, Fr, GADOLINIUM, Gd",
      "GALLIUM, Ga, GERMANIUM, Ge, HAFNIUM, Hf, HOLMIUM, Ho, INDIUM, In",
      "IRIDIUM, Ir, KURTSCHATOVIUM, Ku, LANTHAN, La, LAWRENTIUM, Lw, LUTETIUM, Lu",
      "POLONIUM, Po, MENDELEVIUM, Md, MOLYBDAEN, Mo, NEODYM, Nd, NEPTUNIUM, Np",
      "NIOB, Nb, NEPTUNIUM, Np, NOBELIUM, No, RADIUM, Ra, OSMIUN, Os",
      "RADON, Rn, POLONIUM, Po, PRASEODYM, Pr, PROMETHIUM, Pm, PROTACTINIUM, Pa",
      "RHENIUM, Re, RHODIUM, Ro, RUTHENIUM, Ru, SELEN, Se, SAMARIUM, Sm",
      "SCANDIUM, Sc, TANTAL, Ta, TECHNETIUM, Tc, TELLUR, Te, THORIUM, Th",
      "THERBIUM, Tb, THALLIUM, Tl, THULIUM, Tm, WISMUTH, Bi, YTTERBIUM, Yb",
      "YTTRIUM, Y, ZIRKONIUM, Zr",
  };
  return lines;
}

}  // namespace apps::elemente
