#include "apps/registry.h"

#include "apps/small/fundquiz/fundamentals_quiz.h"
#include "apps/small/keydrill/keyboard_trainer.h"
#include "apps/small/korvin/element_name_game.h"
#include "apps/small/massquiz/molar_mass_quiz.h"
#include "apps/small/ptable/periodic_table_lookup.h"
#include "pc/program.h"
#include "runtime/program.h"

namespace apps {

void RegisterPrograms(pc::ProgramRegistry& registry) {
  using runtime::ProgramFactoryFor;
  // Quizzes, drills and the periodic table (fundquiz, ptable, keydrill, korvin, massquiz).
  registry.Add("fundquiz", ProgramFactoryFor<fundquiz::FundamentalsQuiz>("fundquiz"),
               "FUNDQUIZ.EXE");
  registry.Add("keydrill", ProgramFactoryFor<keydrill::KeyboardTrainer>("keydrill"),
               "KEYDRILL.EXE");
  registry.Add("korvin", ProgramFactoryFor<korvin::ElementNameGuessingGame>("korvin"),
               "KORVIN.EXE");
  registry.Add("massquiz", ProgramFactoryFor<massquiz::MolarMassQuiz>("massquiz"), "MASSQUIZ.EXE");
  registry.Add("ptable", ProgramFactoryFor<ptable::PeriodicTableLookup>("ptable"), "PTABLE.EXE");
}

}  // namespace apps
