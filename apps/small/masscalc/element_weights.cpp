/*
 * Supplies the weight data as text lines that a constant table reads item by item. FindElement
 * searches it by symbol and stops at the end record, while EvaluateMolarMass reads the first 104
 * records straight through and takes the position as atomic number. The records must therefore
 * stay complete, in ascending order and closed by 999.
 */
#include "apps/small/masscalc/element_weights.h"

namespace apps::masscalc {

// Atomic number, symbol, German name and atomic weight as the program has always shown them,
// then the end record.
const std::vector<std::string>& ElementWeightLines() {
  // Each list entry holds whole records, and a literal broken over two source lines is joined by
  // the compiler. The comma after the closing quote is what separates entries. Without it, "9.012"
  // and "5, B" would join to "9.0125, B", which loses the number of boron and shifts the fields of
  // all later records. The symbols are compared exactly, including upper and lower case.
  static const std::vector<std::string> lines = {
      "1, H, WASSERSTOFF, 1.008, 2, He, HELIUM, 4.003, 3, Li, LITHIUM, 6.941, 4, Be, BERYLLIUM, "
      "9.012",
      "5, B, BOR, 10.81, 6, C, KOHLENSTOFF, 12.011, 7, N, STICKSTOFF, 14.007, 8, O, SAUERSTOFF, "
      "15.999",
      "9, F, FLUOR, 18.998, 10, Ne, NEON, 20.179, 11, Na, NATRIUM, 22.990, 12, Mg, MAGNESIUM, "
      "24.305",
      "13, Al, ALUMINIUM, 26.982, 14, Si, SILICIUM, 28.086, 15, P, PHOSPHOR, 30.974, 16, S, "
      "SCHWEFEL, 32.06",
      "17, Cl, CHLOR, 35.453, 18, Ar, ARGON, 39.94, 19, K, KALIUM, 39.102, 20, Ca, CALCIUM, 40.08",
      "21, Sc, SCANDIUM, 44.956, 22, Ti, TITAN, 47.90, 23, V, VANADIUM, 50.941, 24, Cr, CHROM, "
      "51.996",
      "25, Mn, MANGAN, 54.938, 26, Fe, EISEN, 55.847, 27, Co, KOBALT, 58.933, 28, Ni, NICKEL, "
      "58.71",
      "29, Cu, KUPFER, 63.546, 30, Zn, ZINK, 65.37, 31, Ga, GALLIUM, 69.72, 32, Ge, GERMANIUM, "
      "72.59",
      "33, As, ARSEN, 74.922, 34, Se, SELEN, 78.96, 35, Br, BROM, 79.904, 36, Kr, KRYPTON, 83.80",
      "37, Rb, RUBIDIUM, 85.468, 38, Sr, STRONTIUM, 87.62, 39, Y, YTTRIUM, 88.92, 40, Zr, "
      "ZIRKONIUM, 91.22",
      "41, Nb, NIOB, 92.906, 42, Mo, MOLYBDAEN, 95.94, 43, Tc, TECHNETIUM, 98.906, 44, Ru, "
      "RUTHENIUM, 101.07",
      "45, Rh, RHODIUM, 102.906, 46, Pd, PALLADIUM, 106.4, 47, Ag, SILBER, 107.868, 48, Cd, "
      "CADMIUM, 112.40",
      "49, In, INDIUM, 114.82, 50, Sn, ZINN, 118.69, 51, Sb, ANTIMON, 121.75, 52, Te, TELLUR, "
      "127.60",
      "53, I, JOD, 126.905, 54, Xe, XENON, 131.30, 55, Cs, CAESIUM, 132.906, 56, Ba, BARIUM, "
      "137.34",
      "57, La, LANTHAN, 138.906, 58, Ce, CER, 140.12, 59, Pr, PRASEODYM, 140.908, 60, Nd, NEODYM, "
      "144.24",
      "61, Pm, PROMETHIUM, 145.0, 62, Sm, SAMARIUM, 150.4, 63, Eu, EUROPIUM, 151.96, 64, Gd, "
      "GADOLINIUM, 157.25",
      "65, Tb, TERBIUM, 158.925, 66, Dy, DYSPROSIUM, 162.50, 67, Ho, HOLMIUM, 164.930, 68, Er, "
      "ERBIUM, 167.26",
      "69, Tm, THULIUM, 168.934, 70, Yb, YTTERBIUM, 173.04, 71, Lu, LUTETIUM, 174.97, 72, Hf, "
      "HAFNIUM, 178.49",
      "73, Ta, TANTAL, 180.948, 74, W, WOLFRAM, 183.85, 75, Re, RHENIUM, 186.2, 76, Os, OSMIUM, "
      "190.2",
      "77, Ir, IRIDIUM, 192.22, 78, Pt, PLATIN, 195.09, 79, Au, GOLD, 196.967, 80, Hg, "
      "QUECKSILBER, 200.59",
      "81, Tl, THALLIUM, 204.37, 82, Pb, BLEI, 207.2, 83, Bi, WISMUT, 208.981, 84, Po, POLONIUM, "
      "209",
      "85, At, ASTAT, 210, 86, Rn, RADON, 222, 87, Fr, FRANCIUM, 223, 88, Ra, RADIUM, 226.025",
      "89, Ac, ACTINIUM, 227, 90, Th, THORIUM, 232.038, 91, Pa, PROTACTINIUM, 231.04, 92, U, URAN, "
      "238.029",
      "93, Np, NEPTUNIUM, 237.048, 94, Pu, PLUTONIUM, 238, 95, Am, AMERICIUM, 241, 96, Cm, CURIUM, "
      "242",
      "97, Bk, BERKELIUM, 249, 98, Cf, CALIFORNIUM, 251, 99, Es, EINSTEINIUM, 253, 100, Fm, "
      "FERMIUM, 257",
      "101, Md, MENDELEVIUM, 257, 102, No, NOBELIUM, 255, 103, Lw, LAWRENTIUM, 256, 104, Ku, "
      "KURTSCHATOVIUM, 260",
      "999, Neu, NEUERSTOFF, 999",
  };
  // The list is built on the first call and lives until the program ends, so the returned
  // reference stays valid for the tables reading from it.
  return lines;
}

}  // namespace apps::masscalc
