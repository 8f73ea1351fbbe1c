#include "apps/registry.h"

#include "pc/program.h"

namespace apps {

void RegisterPrograms(pc::ProgramRegistry& registry) {
  (void)registry;
}

}  // namespace apps
