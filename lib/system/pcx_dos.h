// The DOS calls of the PCX routines, each with a critical-error handler that answers "fail"
// installed for the call's duration, so that a bad disk comes back as a failed call.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "lib/system/library.h"

namespace sys::pcx_dos {

bool Open(Library& lib, const std::string& name, std::uint16_t& handle);
bool Create(Library& lib, const std::string& name, std::uint16_t& handle);
// Bytes read (short at the end of the file), or -1 for a read error.
int Read(Library& lib, std::uint16_t handle, std::span<std::uint8_t> buffer);
// False for a write error or a short write (a full disk).
bool Write(Library& lib, std::uint16_t handle, std::span<const std::uint8_t> data);
bool Seek(Library& lib, std::uint16_t handle, std::int32_t offset);
bool Close(Library& lib, std::uint16_t handle);
// The file's size through a directory search (attributes 0x27).
bool FileSize(Library& lib, const std::string& name, std::uint32_t& size);

}  // namespace sys::pcx_dos
