/*
 * Ties the name of each program to a factory for the class that implements it, so that a program
 * can be picked by its name without the caller knowing the class. RegisterPrograms takes the
 * registry from its caller and just adds to it, keeping no state of its own. The headers of the
 * program classes are needed here because each class is named as a template argument.
 */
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

// A new program needs its header above and one Add line here. The string is the key and need not
// resemble the class: "korvin" leads to ElementNameGuessingGame. Two variants of a program, such
// as discsimv and discsim, are separate classes and need an entry each. QvTbx shows the form of
// such a class: it is built from a Runtime and started through Main.
void RegisterPrograms(pc::ProgramRegistry& registry) {
  registry.Add("inhalt", runtime::ProgramFactoryFor<inhalt::ContentsBrowser>());
  registry.Add("masscalc", runtime::ProgramFactoryFor<masscalc::Masscalc>());
  registry.Add("elemente", runtime::ProgramFactoryFor<elemente::Elemente>());
  registry.Add("sortquiz", runtime::ProgramFactoryFor<sortquiz::Sortquiz>());
  // Quizzes, drills and the periodic table (fundquiz, ptable, keydrill, korvin, massquiz).
  registry.Add("fundquiz", runtime::ProgramFactoryFor<fundquiz::FundamentalsQuiz>());
  registry.Add("keydrill", runtime::ProgramFactoryFor<keydrill::KeyboardTrainer>());
  registry.Add("korvin", runtime::ProgramFactoryFor<korvin::ElementNameGuessingGame>());
  registry.Add("massquiz", runtime::ProgramFactoryFor<massquiz::MolarMassQuiz>());
  registry.Add("ptable", runtime::ProgramFactoryFor<ptable::PeriodicTableLookup>());
  // Equation programs.
  registry.Add("eqsolve", runtime::ProgramFactoryFor<eqsolve::Eqsolve>());
  registry.Add("eqdrill", runtime::ProgramFactoryFor<eqdrill::Eqdrill>());
  registry.Add("eqtutor", runtime::ProgramFactoryFor<eqtutor::Eqtutor>());
  // The measurement-graphics converter.
  registry.Add("morvkonv", runtime::ProgramFactoryFor<converter::Morvkonv>());

  // The editable program menu.
  registry.Add("qv-tbx", runtime::ProgramFactoryFor<menu::QvTbx>());

  // The particle-model gas simulations (discsimv, discsim).
  registry.Add("discsimv", runtime::ProgramFactoryFor<gas::Discsimv>());
  registry.Add("discsim", runtime::ProgramFactoryFor<gas::Discsim>());

  // The installer and the archiver it runs from its disks.
  registry.Add("install", runtime::ProgramFactoryFor<install::Installer>());
  registry.Add("lha", runtime::ProgramFactoryFor<lha::Lha>());
}

}  // namespace apps
