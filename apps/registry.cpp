#include "apps/registry.h"

#include "apps/converter/morvkonv.h"
#include "apps/equations/eqdrill/eqdrill.h"
#include "apps/equations/eqsolve/eqsolve.h"
#include "apps/equations/eqtutor/eqtutor.h"
#include "apps/gas/gas_programs.h"
#include "apps/inhalt/contents_browser.h"
#include "apps/install/installer.h"
#include "apps/lha/lha_program.h"
#include "apps/menu/qv_tbx.h"
#include "apps/small/elemente/elemente.h"
#include "apps/small/fundquiz/fundamentals_quiz.h"
#include "apps/small/keydrill/keyboard_trainer.h"
#include "apps/small/korvin/element_name_game.h"
#include "apps/small/masscalc/masscalc.h"
#include "apps/small/massquiz/molar_mass_quiz.h"
#include "apps/small/ptable/periodic_table_lookup.h"
#include "apps/small/sortquiz/sortquiz.h"
#include "pc/program.h"
#include "runtime/program.h"

namespace apps {

void RegisterPrograms(pc::ProgramRegistry& registry) {
  registry.Add("inhalt", runtime::ProgramFactoryFor<inhalt::ContentsBrowser>("inhalt"),
               "INHALT.EXE");
  registry.Add("masscalc", runtime::ProgramFactoryFor<masscalc::Masscalc>("masscalc"),
               "MASSCALC.EXE");
  registry.Add("elemente", runtime::ProgramFactoryFor<elemente::Elemente>("elemente"),
               "ELEMENTE.EXE");
  registry.Add("sortquiz", runtime::ProgramFactoryFor<sortquiz::Sortquiz>("sortquiz"),
               "SORTQUIZ.EXE");
  // Quizzes, drills and the periodic table (fundquiz, ptable, keydrill, korvin, massquiz).
  registry.Add("fundquiz", runtime::ProgramFactoryFor<fundquiz::FundamentalsQuiz>("fundquiz"),
               "FUNDQUIZ.EXE");
  registry.Add("keydrill", runtime::ProgramFactoryFor<keydrill::KeyboardTrainer>("keydrill"),
               "KEYDRILL.EXE");
  registry.Add("korvin", runtime::ProgramFactoryFor<korvin::ElementNameGuessingGame>("korvin"),
               "KORVIN.EXE");
  registry.Add("massquiz", runtime::ProgramFactoryFor<massquiz::MolarMassQuiz>("massquiz"),
               "MASSQUIZ.EXE");
  registry.Add("ptable", runtime::ProgramFactoryFor<ptable::PeriodicTableLookup>("ptable"),
               "PTABLE.EXE");
  // Equation programs.
  registry.Add("eqsolve", runtime::ProgramFactoryFor<eqsolve::Eqsolve>("eqsolve"), "EQSOLVE.EXE");
  registry.Add("eqdrill", runtime::ProgramFactoryFor<eqdrill::Eqdrill>("eqdrill"), "EQDRILL.EXE");
  registry.Add("eqtutor", runtime::ProgramFactoryFor<eqtutor::Eqtutor>("eqtutor"), "EQTUTOR.EXE");
  // The measurement-graphics converter.
  registry.Add("morvkonv", runtime::ProgramFactoryFor<converter::Morvkonv>("morvkonv"),
               "MORVKONV.EXE");

  // The editable program menu.
  registry.Add("qv-tbx", runtime::ProgramFactoryFor<menu::QvTbx>("qv-tbx"), "QV-TBX.EXE");

  // The particle-model gas simulations (discsimv, discsim).
  registry.Add("discsimv", runtime::ProgramFactoryFor<gas::Discsimv>("discsimv"), "DISCSIMV.EXE");
  registry.Add("discsim", runtime::ProgramFactoryFor<gas::Discsim>("discsim"), "DISCSIM.EXE");

  // The installer and the archiver it runs from its disks.
  registry.Add("install", runtime::ProgramFactoryFor<install::Installer>("install"), "INSTALL.EXE");
  registry.Add("lha", runtime::ProgramFactoryFor<lha::Lha>("lha"), "LHA.EXE");
}

}  // namespace apps
