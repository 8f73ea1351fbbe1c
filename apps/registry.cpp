#include "apps/registry.h"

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
}

}  // namespace apps
