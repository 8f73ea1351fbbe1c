/*
 * Wraps the mouse driver's INT 33h services. MouseInit must come first: it sets MousePresentFlag,
 * and without it the other driver routines do nothing or return zeros, or -1 for saving and
 * restoring the state. Requests go through Call, which loads the registers and the data segment.
 * The cell size and the pointer range depend on the screen layout, which is asked of the BIOS each
 * time, so they must be set again after a change of text mode.
 */
#include "lib/system/mouse.h"

#include <vector>

#include "lib/system/display_detection.h"
#include "lib/system/dos_call.h"
#include "lib/system/machine_access.h"
#include "lib/system/system_helpers.h"
#include "pc/bios_data.h"
#include "pc/machine.h"

namespace sys {

namespace {

bool Present(const Library& lib) {
  return lib.MousePresentFlag != 0;
}

// An explicit segment wins; otherwise it is worked out anew on each call and not stored. Segments
// count 16-byte paragraphs, so adding 0x10 skips 256 bytes.
std::uint16_t DataSegment(Library& lib) {
  if (lib.DataSegment != 0) return lib.DataSegment;
  return static_cast<std::uint16_t>(ProgramSegment(lib) + 0x10);  // past the 256 bytes of the PSP
}

pc::Regs Call(Library& lib, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
              std::uint16_t dx = 0) {
  pc::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  // Services that take a buffer expect its segment in ES; the others ignore it, so it is loaded
  // for all.
  r.es = DataSegment(lib);
  MachineAccess::Of(lib).Int(0x33, r);
  return r;
}

std::uint8_t BiosColumns(Library& lib) {
  pc::Regs r;
  r.ax = 0x0F00;
  MachineAccess::Of(lib).Int(0x10, r);
  return r.ah();
}

// The BIOS stores the number of rows less one: a 50-row screen reads 49 and a 43-row screen 42, so
// the tests for more than 42 let through the first but not the second.
std::uint8_t BiosRowsByte(Library& lib) {
  return MachineAccess::Of(lib).memory().Read8(pc::bda::kSegment, pc::bda::kRows);
}

bool EgaAnswers(Library& lib) {
  pc::Regs r;
  r.ax = 0x1200;
  r.bx = 0x0010;
  MachineAccess::Of(lib).Int(0x10, r);
  // A BIOS without this EGA service leaves BL as it was, so an unchanged 0x10 means no EGA or VGA.
  return r.bl() != 0x10;
}

// Copies the driver's state between a program string and the library's transfer area.
std::int16_t TransferState(Library& lib, std::string& bytes, bool save) {
  const std::int16_t size = MouseStateSize(lib);
  // Without a driver the size is 0, which ends here as -1. A longer string is accepted, and its
  // bytes past `size` are left alone.
  if (size <= 0 || bytes.size() < static_cast<std::size_t>(size)) return -1;
  pc::Memory& mem = MachineAccess::Of(lib).memory();
  const std::uint16_t segment = DataSegment(lib);
  std::vector<std::uint8_t> area(static_cast<std::size_t>(size));
  // The order differs by direction: a restore must fill the area before the driver reads it, a
  // save can fetch it only after the driver has written it.
  if (!save) {
    area.assign(bytes.begin(), bytes.begin() + size);
    mem.WriteBlock(segment, 0, area);
  }
  Call(lib, save ? 0x16 : 0x17, 0, 0, 0);
  if (save) {
    mem.ReadBlock(segment, 0, area);
    for (std::size_t i = 0; i < area.size(); ++i) bytes[i] = static_cast<char>(area[i]);
  }
  return 0;
}

}  // namespace

void MouseInit(Library& lib, std::int16_t& present) {
  // Either word of the vector being 0 means no driver was loaded.
  const std::uint32_t vector = MachineAccess::Of(lib).Vector(0x33);
  if ((vector & 0xFFFF) == 0 || (vector >> 16) == 0) {
    present = 0;
    lib.MousePresentFlag = 0;
    return;
  }
  // The reset returns 0xFFFF in AX when the driver is working and 0 when not, so the flag becomes
  // 0xFF or 0.
  const pc::Regs r = Call(lib, 0x00);
  present = static_cast<std::int16_t>(r.ax);
  lib.MousePresentFlag = r.al();
}

void MouseShow(Library& lib) {
  if (Present(lib)) Call(lib, 0x01);
}

// The driver counts hides, so two hides need two shows before the pointer reappears.
void MouseHide(Library& lib) {
  if (Present(lib)) Call(lib, 0x02);
}

void MouseGetState(Library& lib, std::int16_t& x, std::int16_t& y, std::int16_t& buttons) {
  if (!Present(lib)) {
    x = y = buttons = 0;
    return;
  }
  const pc::Regs r = Call(lib, 0x03);
  x = static_cast<std::int16_t>(r.cx);
  y = static_cast<std::int16_t>(r.dx);
  // Keeps the three button bits: 1 left, 2 right, 4 middle.
  buttons = static_cast<std::int16_t>(r.bx & 7);
}

void MouseSetPos(Library& lib, std::int16_t x, std::int16_t y) {
  if (Present(lib)) {
    Call(lib, 0x04, 0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
  }
}

void MouseGetPresses(Library& lib, std::int16_t button, std::int16_t& status, std::int16_t& count,
                     std::int16_t& x, std::int16_t& y) {
  if (!Present(lib)) {
    status = count = x = y = 0;
    return;
  }
  // Callers number the buttons from 1, the driver from 0. Asking also resets the driver's press
  // count for that button.
  const pc::Regs r = Call(lib, 0x05, static_cast<std::uint16_t>(button - 1));
  status = static_cast<std::int16_t>(r.ax);
  count = static_cast<std::int16_t>(r.bx);
  x = static_cast<std::int16_t>(r.cx);
  y = static_cast<std::int16_t>(r.dx);
}

void MouseSetRange(Library& lib, std::int16_t topRow, std::int16_t leftCol, std::int16_t bottomRow,
                   std::int16_t rightCol) {
  if (!Present(lib)) return;
  // The cell sizes and row/column numbers are bytes; their products fit 16 bits.
  auto times = [](std::int16_t cell_number, unsigned size) {
    // Gives the pixel at which a 1-based cell begins: column 80 at width 8 gives 79 × 8 = 632.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(cell_number - 1) * size);
  };
  // The driver's text screen is 640 units wide, so 40 columns take 16 each.
  const unsigned w = BiosColumns(lib) == 80 ? 8 : 16;
  Call(lib, 0x07, 0, times(leftCol, w), times(rightCol, w));
  unsigned h = 8;
  // 0xB4 is the low byte of the monochrome CRTC port 0x3B4.
  const bool mono_crtc =
      MachineAccess::Of(lib).memory().Read8(pc::bda::kSegment, pc::bda::kCrtcBase) == 0xB4;
  if (!mono_crtc && EgaAnswers(lib) && BiosRowsByte(lib) > 42) {
    h = QueryDosVersion(lib) / 100 >= 10 ? 7 : 8;
  }
  Call(lib, 0x08, 0, times(topRow, h), times(bottomRow, h));
}

void MouseSetTextCursor(Library& lib, std::int16_t fore, std::int16_t back) {
  if (!Present(lib)) return;
  // The driver ANDs the cell with `screen`, then XORs it with `pointer`. 0x00FF keeps the
  // character and drops the attribute, so fore = 14 and back = 1 give pointer 0x1E00 and the
  // attribute 0x1E. A value of -1 keeps the cell's own colour, -2 inverts its three colour bits.
  std::uint16_t screen = 0x00FF, pointer = 0x0000;
  if (fore == -1) {
    screen |= 0x0F00;
  } else if (fore == -2) {
    screen |= 0x0700;
    pointer |= 0x0700;
  } else {
    pointer |= static_cast<std::uint16_t>((fore & 0xFF) << 8);
  }
  if (back == -1) {
    screen |= 0xF000;
  } else if (back == -2) {
    screen |= 0x7000;
    pointer |= 0x7000;
  } else {
    // Three bits only, so the top attribute bit, blinking, is not set.
    pointer |= static_cast<std::uint16_t>((back & 7) << 12);
  }
  Call(lib, 0x0A, 0, screen, pointer);
}

// Passes any service through and returns all four registers. Buffer offsets among them refer to
// DataSegment.
void MouseCall(Library& lib, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx,
               std::int16_t& dx) {
  if (!Present(lib)) {
    ax = bx = cx = dx = 0;
    return;
  }
  const pc::Regs r = Call(lib, static_cast<std::uint16_t>(ax), static_cast<std::uint16_t>(bx),
                          static_cast<std::uint16_t>(cx), static_cast<std::uint16_t>(dx));
  ax = static_cast<std::int16_t>(r.ax);
  bx = static_cast<std::int16_t>(r.bx);
  cx = static_cast<std::int16_t>(r.cx);
  dx = static_cast<std::int16_t>(r.dx);
}

std::int16_t MouseStateSize(Library& lib) {
  if (!Present(lib)) return 0;
  return static_cast<std::int16_t>(Call(lib, 0x15).bx);
}

std::int16_t MouseSaveState(Library& lib, std::string& buffer) {
  return TransferState(lib, buffer, true);
}

std::int16_t MouseRestoreState(Library& lib, const std::string& buffer) {
  // TransferState takes a string it may write to, so a const buffer needs a copy.
  std::string copy = buffer;
  return TransferState(lib, copy, false);
}

void SetMouseCellSize(Library& lib) {
  // The tests below need the display type and text segment, so detection runs first if it has not
  // yet.
  if (lib.DisplayTypeCode == 0) GetDisplayType(lib);
  lib.MouseCellWidth = BiosColumns(lib) == 80 ? 8 : 16;
  // EditLine divides mouse positions by these sizes, so they must not be 0; height 8 holds unless
  // all the conditions for 7 are met.
  lib.MouseCellHeight = 8;
  if (lib.TextVideoSegment != 0xB000 && lib.DisplayTypeCode >= 4 && BiosRowsByte(lib) > 42 &&
      QueryDosVersion(lib) / 100 >= 10) {
    lib.MouseCellHeight = 7;
  }
}

}  // namespace sys
