#include "apps/registry.h"

#include "apps/equations/eqdrill/eqdrill.h"
#include "apps/equations/eqsolve/eqsolve.h"
#include "apps/equations/eqtutor/eqtutor.h"
#include "apps/small/elemente/elemente.h"
#include "apps/small/masscalc/masscalc.h"
#include "pc/program.h"
#include "runtime/program.h"

namespace apps {

void RegisterPrograms(pc::ProgramRegistry& registry) {
  registry.Add("masscalc", runtime::ProgramFactoryFor<masscalc::Masscalc>("masscalc"),
               "MASSCALC.EXE");
  registry.Add("elemente", runtime::ProgramFactoryFor<elemente::Elemente>("elemente"),
               "ELEMENTE.EXE");
  // Equation programs.
  registry.Add("eqsolve", runtime::ProgramFactoryFor<eqsolve::Eqsolve>("eqsolve"), "EQSOLVE.EXE");
  registry.Add("eqdrill", runtime::ProgramFactoryFor<eqdrill::Eqdrill>("eqdrill"), "EQDRILL.EXE");
  registry.Add("eqtutor", runtime::ProgramFactoryFor<eqtutor::Eqtutor>("eqtutor"), "EQTUTOR.EXE");
}

}  // namespace apps
