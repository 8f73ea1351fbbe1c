// PCX pictures: reading a file's header, decoding its run-length lines straight into CGA,
// EGA/VGA planar, Hercules or 256-colour video memory, and writing the 16-colour EGA/VGA
// screen as a four-plane file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lib/system/library.h"

namespace sys {

// Opens and checks `file`, keeps its header fields in lib.PcxState and copies header bytes
// 0..67 into header[0..67]; for an 8-bit picture also the file's last 768 bytes (the palette)
// into header[68..835]. `header` must hold at least 836 characters. Returns -1 with the file
// left open for one of the decoders, 0 on failure (the file closed again).
std::int16_t OpenPcx(Library& lib, const std::string& file, std::string& header);

// Decode the picture that OpenPcx opened and close the file. The page selects 16 KiB (CGA) or
// 32 KiB (the others) further into video memory. Nothing is written outside the adapter's
// memory, whatever the header says.
void ShowPcxCga(Library& lib, std::int16_t page);       // 0xB800, 80-byte rows, two banks
void ShowPcxEga(Library& lib, std::int16_t page);       // 0xA000, planes per line
void ShowPcxHercules(Library& lib, std::int16_t page);  // 0xB000, 90-byte rows, four banks
void ShowPcxVga256(Library& lib, std::int16_t page);    // 0xA000, 320-byte rows from ymin

// Writes the 16-colour screen (rows ymin..349 in modes up to 0x10, ..479 above) as a version 5
// four-plane PCX file. Returns 0 when the file was written and closed, -1 when creating,
// writing (a full disk included) or closing failed.
std::int16_t SavePcxEga(Library& lib, const std::string& file);

// The run-length code of one plane row as SavePcxEga writes it: runs of 2..63 equal bytes as
// 0xC0 + n and the byte, single bytes from 0xC0 up as 0xC1 and the byte.
void EncodePcxRow(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out);

}  // namespace sys
