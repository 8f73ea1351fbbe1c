// Thin routines over the mouse driver (INT 33h). Without a driver (MouseInit found none) each
// does nothing and writes zeros to its outputs. Positions are the driver's pixel coordinates.
// Button bits: 1 left, 2 right, 4 middle.
#pragma once

#include <cstdint>
#include <string>

#include "lib/system/library.h"

namespace sys {

// present := -1 with a driver, 0 without (no driver call while the INT 33h vector is 0).
void MouseInit(Library& lib, std::int16_t& present);
void MouseShow(Library& lib);
void MouseHide(Library& lib);
void MouseGetState(Library& lib, std::int16_t& x, std::int16_t& y, std::int16_t& buttons);
void MouseSetPos(Library& lib, std::int16_t x, std::int16_t y);
// button 1 left, 2 right, 3 middle; count is the presses since the last call, x/y where the
// last one happened, status the buttons held now.
void MouseGetPresses(Library& lib, std::int16_t button, std::int16_t& status, std::int16_t& count,
                     std::int16_t& x, std::int16_t& y);
// Limits the pointer to a text rectangle (1-based, inclusive).
void MouseSetRange(Library& lib, std::int16_t topRow, std::int16_t leftCol, std::int16_t bottomRow,
                   std::int16_t rightCol);
// fore/back: a colour, or -1 keep, -2 invert (see the masks in mouse.cpp).
void MouseSetTextCursor(Library& lib, std::int16_t fore, std::int16_t back);
// Any driver service: the four values go to AX, BX, CX, DX and come back from them. Services
// that take a buffer address find it in the program's data segment (ES, see
// Library::DataSegment) at DX.
void MouseCall(Library& lib, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx,
               std::int16_t& dx);
std::int16_t MouseStateSize(Library& lib);
// 0 when the driver's state went into (came from) the string's bytes, -1 when there is no
// mouse or the string is shorter than MouseStateSize. The string's length never changes.
std::int16_t MouseSaveState(Library& lib, std::string& buffer);
std::int16_t MouseRestoreState(Library& lib, const std::string& buffer);
// Sets lib.MouseCellWidth/Height: the size of a text cell in the driver's pixels.
void SetMouseCellSize(Library& lib);

}  // namespace sys
