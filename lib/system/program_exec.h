// Program execution: runs another program as a child, the caller staying in memory, and
// returns how the child ended.
#pragma once

#include <cstdint>
#include <string>

#include "lib/system/library.h"

namespace sys {

// Runs `program` (path and name with its extension, 1 to 78 characters) with the first 126
// characters of `tail`. After a start: the child's return code in the low byte and how it
// ended in the high byte (0 normal, 1 Ctrl+C, 2 critical error, 3 resident). When the child
// does not start: the DOS error code (2 no such file, 8 too little memory; 19 for a bad
// name), with LibraryErrorNumber set.
std::int16_t RunProgram(Library& lib, const std::string& program, const std::string& tail);

}  // namespace sys
