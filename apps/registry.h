// Every program of the package, by the name `tbx` and the program files use.
#pragma once

namespace pc {
class ProgramRegistry;
}

namespace apps {

void RegisterPrograms(pc::ProgramRegistry& registry);

}  // namespace apps
