/*
 * Fetches the run time's machine and delegates to the machine constructor.
 */
#include "lib/system/library.h"

#include "runtime/machine_access.h"

namespace sys {

Library::Library(runtime::Runtime& rt) : Library(runtime::MachineAccess::Of(rt)) {}

}  // namespace sys
