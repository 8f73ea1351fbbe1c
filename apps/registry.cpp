#include "apps/registry.h"

#include "apps/inhalt/contents_browser.h"
#include "apps/small/elemente/elemente.h"
#include "apps/small/keydrill/keyboard_trainer.h"
#include "apps/small/korvin/element_name_game.h"
#include "apps/small/masscalc/masscalc.h"
#include "apps/small/massquiz/molar_mass_quiz.h"
#include "pc/program.h"
#include "runtime/program.h"

namespace apps {

void RegisterPrograms(pc::ProgramRegistry& registry) {
  using runtime::ProgramFactoryFor;
  registry.Add("inhalt", ProgramFactoryFor<inhalt::ContentsBrowser>("inhalt"), "INHALT.EXE");
  registry.Add("masscalc", ProgramFactoryFor<masscalc::Masscalc>("masscalc"), "MASSCALC.EXE");
  registry.Add("elemente", ProgramFactoryFor<elemente::Elemente>("elemente"), "ELEMENTE.EXE");
  // Quizzes, drills and the periodic table (fundquiz, ptable, keydrill, korvin, massquiz).
  registry.Add("keydrill", ProgramFactoryFor<keydrill::KeyboardTrainer>("keydrill"),
               "KEYDRILL.EXE");
  registry.Add("korvin", ProgramFactoryFor<korvin::ElementNameGuessingGame>("korvin"),
               "KORVIN.EXE");
  registry.Add("massquiz", ProgramFactoryFor<massquiz::MolarMassQuiz>("massquiz"), "MASSQUIZ.EXE");
}

}  // namespace apps
