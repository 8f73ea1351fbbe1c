/*
 * Builds the drill's item list once, on the first call, and hands out a reference to it. The drill
 * copies the lines into its own numbered list and stops reading at "X", so that item has to stay
 * last. The order matters too: a walk starts among the first five equations and moves on in steps
 * of three to five, so the early groups are what a pupil meets first.
 */
#include "apps/equations/eqdrill/drill_equations.h"

namespace apps::eqdrill {

const std::vector<std::string>& DrillEquationLines() {
  // Each text is question and answer in one: the number before a substance is the expected
  // coefficient, and a missing one means 1. A new line must therefore be balanced already.
  static const std::vector<std::string> lines = {
      // Synthesis from the elements.
      "4Na+O2=2Na2O", "2Na+Cl2=2NaCl", "2Na+Br2=2NaBr", "2Na+S=Na2S", "4K+O2=2K2O",
      "2K+Cl2=2KCl", "2K+S=K2S", "2K+Br2=2KBr", "2Mg+O2=2MgO", "Mg+Cl2=MgCl2",
      "Mg+Br2=MgBr2", "Mg+S=MgS", "3Mg+N2=Mg3N2", "2Ca+O2=2CaO", "Ca+Cl2=CaCl2",
      "Ca+Br2=CaBr2", "Ca+S=CaS", "4Al+3O2=2Al2O3", "2Al+3Cl2=2AlCl3", "2Al+3Br2=2AlBr3",
      "2Al+3S=Al2*S3", "2Al+N2=2AlN", "H2+Cl2=2HCl", "2H2+O2=2H2O", "3H2+N2=2NH3",
      "H2+Br2=2HBr",
      // Decomposition.
      "2NaCl=2Na+Cl2", "MgCl2=Mg+Cl2", "2AgCl=2Ag+Cl2", "2AuCl3=2Au+3Cl2",
      "2AlCl3=2Al+3Cl2", "2MgO=2Mg+O2", "2Na2O=4Na+O2", "2FeO=2Fe+O2", "2Fe2O3=4Fe+3O2",
      "2CuO=2Cu+O2", "2Cu2O=4Cu+O2", "2Al2O3=4Al+3O2", "2CuBr=2Cu+Br2", "NiBr2=Ni+Br2",
      "2KBr=2K+Br2", "2LiBr=2Li+Br2",
      // Replacement.
      "2Na+2H2O=2NaOH+H2", "2K+2H2O=2KOH+H2", "Ca+2H2O=Ca(OH)2+H2", "Mg+2H2O=Mg(OH)2+H2",
      "2Na+CuCl2=Cu+2NaCl", "Cu+2AgCl=2Ag+CuCl2", "Pb+MgCl2=Mg+PbCl2",
      "Cu+2AgNO3=2Ag+Cu(NO3)2", "Mg+2HCl=MgCl2+H2", "2Al+6HCl=2AlCl3+3H2",
      "Zn+2HCl=ZnCl2+H2", "Fe+2HCl=FeCl2+H2", "2Fe+6HCl=2FeCl3+3H2",
      "AgNO3 + HCl = AgCl + HNO3", "2NaCl + K2O = Na2O + 2KCl", "2FeBr3 + 3K2O = Fe2O3 + 6KBr",
      "2AlI3 + 3FeS = Al2S3 + 3FeI2",
      // Combustion of hydrocarbons.
      "  CH4 + 2 O2 =  CO2 +  2 H2O", "2 C2H6 + 7 O2 = 4 CO2 +  6 H2O",
      "  C3H8 + 5 O2 = 3 CO2 +  4 H2O", "2 C4H10 + 13 O2 = 8 CO2 + 10 H2O",
      "  C5H12 +  8 O2 = 5 CO2 +  6 H2O", "2 C6H14 + 19 O2 =12 CO2 + 14 H2O",
      "  C2H4  +  3 O2 = 2 CO2 +  2 H2O", "2 C3H6  +  9 O2 = 6 CO2 +  6 H2O",
      "  C4H8  +  6 O2 = 4 CO2 +  4 H2O", "2 C5H10 + 15 O2 =10 CO2 + 10 H2O",
      "  C6H12 +  9 O2 = 6 CO2 +  6 H2O", "2 C6H6  + 15 O2 =12 CO2 +  6 H2O",
      "2 C2H2  +  5 O2 = 4 CO2 +  2 H2O", "  C3H4  +  4 O2 = 3 CO2 +  2 H2O",
      "2 C4H6  + 11 O2 = 8 CO2 +  6 H2O",
      // End item.
      "X",
  };
  return lines;
}

}  // namespace apps::eqdrill
