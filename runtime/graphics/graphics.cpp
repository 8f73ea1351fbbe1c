// Screen modes, points, colours, palette and text of the graphics statements.
#include "runtime/graphics/graphics.h"

#include <algorithm>
#include <cmath>

#include "pc/costs.h"
#include "pc/machine.h"
#include "runtime/machine_access.h"

namespace runtime {

namespace {

// Turns statement arguments into pixel writes, BIOS video calls and port writes on the emulated
// machine. The mode on the adapter is the authority: mode_ is only a cached copy, and the point,
// palette and text statements call Follow first, because the colour mapping and the palette rules
// read mode_. Coordinates then pass through ToPixel and colours through ClampColour and
// StoredColour before anything is drawn. Drawing adds to pixels_drawn_, which ChargePixels turns
// into machine time at the end of a statement. Errors go through Fail, which may return, so
// callers leave straight after it.
constexpr int kIllegalFunctionCall = 5;
constexpr int kOverflow = 6;

struct ScreenMode {
  int screen;
  std::uint8_t bios_mode;
};

// Searched both ways, by SCREEN number and by BIOS mode. SCREEN 3 is absent because it is set
// through ports, not by a BIOS mode number.
constexpr ScreenMode kModes[] = {{1, 0x04},  {2, 0x06},  {7, 0x0D},  {8, 0x0E}, {9, 0x10},
                                 {10, 0x0F}, {11, 0x11}, {12, 0x12}, {13, 0x13}};

// PALETTE's colour for a colour register: blue × 65536 + green × 256 + red, each 0..63.
bool RgbLevels(long colour, Graphics::Levels& levels) {
  // For example, 4128778 = 63 × 65536 + 10 gives blue 63, green 0, red 10.
  const long red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
  // The last test catches bits above the three bytes, which the masks drop: 0x1000000 would
  // otherwise pass as black. Negative values must be refused by the caller.
  if (red > 63 || green > 63 || blue > 63 || colour > 0x3F3F3F) return false;
  levels = {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
            static_cast<std::uint8_t>(blue)};
  return true;
}

const ScreenMode* FindScreenMode(int screen) {
  for (const ScreenMode& s : kModes) {
    if (s.screen == screen) return &s;
  }
  return nullptr;
}

}  // namespace

Graphics::Graphics(pc::Machine& machine, ErrorHandler on_error)
    : machine_(machine), on_error_(std::move(on_error)) {
  // mode_ is still 0 here; if the machine already shows a graphics screen, the first Follow sees
  // the difference and sets the drawing position too.
  foreground_ = max_colour();
}

Graphics::Graphics(Runtime& rt, ErrorHandler on_error)
    : Graphics(MachineAccess::Of(rt), std::move(on_error)) {}

// Always returns false when it returns at all, so a bool function can report and leave with one
// `return Fail(...)`.
bool Graphics::Fail(int number) {
  if (on_error_) {
    on_error_(number);
  } else {
    throw GraphicsError{number};
  }
  return false;
}

bool Graphics::ToPixel(double v, int& out) {
  // NaN has to be caught here, since both range comparisons below are false for it.
  if (!std::isfinite(v)) return Fail(kOverflow);
  const double r = std::nearbyint(v);  // halves to even
  // The range is tested after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
  // and overflows.
  if (r < -32768.0 || r > 32767.0) return Fail(kOverflow);
  out = static_cast<int>(r);
  return true;
}

int Graphics::CurrentScreen() const {
  const pc::GraphicsAdapter& g = machine_.graphics();
  switch (g.layout()) {
    case pc::GraphicsLayout::kNone:
      return 0;
    case pc::GraphicsLayout::kHercules:
      return 3;
    default:
      break;
  }
  const std::uint8_t bios = machine_.video().mode().mode;
  // BIOS mode 5 counts as SCREEN 1 as well, though the table lists only mode 4 for it.
  if (bios == 5) return 1;
  for (const ScreenMode& m : kModes) {
    if (m.bios_mode == bios) return m.screen;
  }
  return 0;
}

void Graphics::Follow() {
  const int now = CurrentScreen();
  // Without a mode change, the chosen foreground and the drawing position survive from one
  // statement to the next.
  if (now == mode_) return;
  mode_ = now;
  foreground_ = max_colour();
  last_x_ = width() / 2;
  last_y_ = height() / 2;
}

int Graphics::width() const {
  return machine_.graphics().width();
}
int Graphics::height() const {
  return machine_.graphics().height();
}

int Graphics::max_colour() const {
  switch (CurrentScreen()) {
    case 1:
    case 10:
      return 3;
    case 2:
    case 3:
    case 11:
      return 1;
    case 13:
      return 255;
    case 0:
      return 15;
    default:
      return 15;
  }
}

double Graphics::default_aspect() const {
  if (width() == 0) return 1.0;
  // 320 × 200 gives 800 / 960, about 0.833; 640 × 480 gives exactly 1, square pixels.
  return 4.0 * height() / (3.0 * width());
}

void Graphics::SetForeground(int colour) {
  Follow();
  foreground_ = ClampColour(colour);
}

int Graphics::ClampColour(int colour) const {
  return std::clamp(colour, 0, max_colour());
}

// SCREEN 10's four colours live in planes 0 and 2.
int Graphics::StoredColour(int colour) const {
  // Bit 1 of the colour moves to bit 2, so 2 is stored as 4 and 3 as 5; ShownColour reverses this.
  if (mode_ == 10) return (colour & 1) | ((colour & 2) << 1);
  return colour;
}

int Graphics::ShownColour(int pixel) const {
  if (mode_ == 10) return (pixel & 1) | ((pixel >> 1) & 2);
  return pixel;
}

int Graphics::ReadRaw(int x, int y) const {
  return machine_.graphics().ReadPixel(x, y, 0);
}

void Graphics::WriteRaw(int x, int y, int pixel) {
  machine_.graphics().WritePixel(x, y, pixel, 0, false);
  ++pixels_drawn_;
}

void Graphics::Plot(int x, int y, int colour) {
  // Clipped pixels never reach WriteRaw, so they are not counted or charged.
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  WriteRaw(x, y, StoredColour(colour));
}

void Graphics::ChargePixels() {
  // The fixed BIOS call cost is charged even when nothing was drawn. The count must be cleared
  // afterwards, or the next statement would pay for these pixels again.
  machine_.Charge(pixels_drawn_ * pc::cost::kPixel + pc::cost::kBiosCall);
  pixels_drawn_ = 0;
}

void Graphics::Screen(int mode) {
  pc::Machine& m = machine_;
  if (mode == 0) {
    pc::Regs r;
    r.ax = m.video().model().mono_crtc ? 0x07 : 0x03;
    m.Int(0x10, r);
    mode_ = 0;
    foreground_ = 15;
    return;
  }
  if (!Available(mode)) {
    Fail(kIllegalFunctionCall);
    return;
  }
  if (mode == 3) {
    // Hercules graphics through the card's own ports.
    static const std::uint8_t kCrtc[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                           0x58, 0x58, 0x02, 0x03, 0x00, 0x00};
    m.Out(0x3BF, 1);
    // Graphics mode with the picture off while the CRTC registers and the memory change; the write
    // of 0x0A after the clearing loop turns the picture on.
    m.Out(0x3B8, 0x02);
    for (std::uint8_t i = 0; i < 12; ++i) {
      m.Out(0x3B4, i);
      m.Out(0x3B5, kCrtc[i]);
    }
    for (std::uint32_t i = 0; i < 0x8000; ++i) m.memory().WriteLinear(0xB0000 + i, 0);
    m.Out(0x3B8, 0x0A);
  } else {
    pc::Regs r;
    // The lookup cannot be null here: Available has already found this mode in the table.
    r.ax = FindScreenMode(mode)->bios_mode;
    m.Int(0x10, r);
  }
  // Setting mode_ here keeps the next Follow from resetting the state again. The size is read
  // after the switch, so the middle is that of the new screen.
  mode_ = mode;
  foreground_ = max_colour();
  last_x_ = width() / 2;
  last_y_ = height() / 2;
}

bool Graphics::Available(int mode) const {
  const pc::AdapterModel& model = machine_.video().model();
  if (mode == 0) return true;
  if (mode == 3) return model.kind == pc::AdapterKind::kHercules;
  const ScreenMode* found = FindScreenMode(mode);
  pc::ModeInfo info;
  // The null test must come first, as LookupMode needs the entry's BIOS mode.
  return found && pc::LookupMode(found->bios_mode, model, info);
}

void Graphics::PSet(double x, double y, int colour) {
  Follow();
  int px, py;
  // Both coordinates are converted before anything changes, so an overflow in y leaves the drawing
  // position alone. A point off the screen still moves it.
  if (!ToPixel(x, px) || !ToPixel(y, py)) return;
  Plot(px, py, colour == kDefault ? foreground_ : ClampColour(colour));
  last_x_ = px;
  last_y_ = py;
  ChargePixels();
}

void Graphics::PReset(double x, double y, int colour) {
  // The default is replaced by 0 here because PSet would read kDefault as the foreground.
  PSet(x, y, colour == kDefault ? 0 : colour);
}

int Graphics::Point(double x, double y) {
  Follow();
  int px, py;
  if (!ToPixel(x, px) || !ToPixel(y, py)) return -1;
  const int v = ReadRaw(px, py);
  // The test for a negative value comes before the mapping, which in SCREEN 10 would turn -1 into
  // colour 3.
  return v < 0 ? -1 : ShownColour(v);
}

void Graphics::Palette(int attribute, long colour) {
  Follow();
  pc::Video& video = machine_.video();
  const auto kind = video.model().kind;
  // An MCGA is handled first, since the adapter test below would refuse it.
  if (kind == pc::AdapterKind::kMcga) {
    McgaPalette(attribute, colour);
    return;
  }
  if (mode_ == 3 || (kind != pc::AdapterKind::kEga && kind != pc::AdapterKind::kVga)) {
    Fail(kIllegalFunctionCall);
    return;
  }
  const int attributes = mode_ == 13                 ? 256
                         : mode_ == 1 || mode_ == 10 ? 4
                         : mode_ == 2 || mode_ == 11 ? 2
                                                     : 16;
  if (attribute < 0 || attribute >= attributes || colour < 0) {
    Fail(kIllegalFunctionCall);
    return;
  }
  pc::Regs r;
  if (mode_ == 11 || mode_ == 12 || mode_ == 13) {
    // Into the colour register the attribute shows.
    Levels levels;
    if (!RgbLevels(colour, levels) || kind != pc::AdapterKind::kVga) {
      Fail(kIllegalFunctionCall);
      return;
    }
    // In SCREEN 11 and 12 a pixel value goes through a palette register that names the colour
    // register, so the current palette is consulted; in SCREEN 13 the attribute is the register
    // number itself.
    SetColourRegister(mode_ == 13 ? attribute : video.palette()[attribute & 15], levels);
    return;
  }
  std::uint8_t value;
  if (mode_ == 1 || mode_ == 2 || mode_ == 7 || mode_ == 8 ||
      (mode_ == 0 && video.model().char_height == 8)) {
    // Colour 12, for example, becomes 4 + 16 = 20.
    if (colour > 15) {
      Fail(kIllegalFunctionCall);
      return;
    }
    // The 200-line display's colours: bits 0-2 and intensity in bit 4.
    value = static_cast<std::uint8_t>((colour & 7) | ((colour & 8) << 1));
  } else {
    if (colour > 63) {
      Fail(kIllegalFunctionCall);
      return;
    }
    value = static_cast<std::uint8_t>(colour);
  }
  // BIOS function 10h, subfunction 00h sets one palette register: BL is the register, BH its
  // value.
  r.ax = 0x1000;
  r.set_bl(static_cast<std::uint8_t>(attribute));
  r.set_bh(value);
  machine_.Int(0x10, r);
}

// An MCGA has colour registers but no palette registers: the attribute's colour register
// gets the colour, one of the 16 in the text and CGA screens, an RGB value (as on a VGA)
// in the others.
void Graphics::McgaPalette(int attribute, long colour) {
  const pc::Video& video = machine_.video();
  const bool rgb = mode_ == 11 || mode_ == 13;
  const int attributes = mode_ == 13 ? 256 : mode_ == 11 || mode_ == 2 ? 2 : mode_ == 1 ? 4 : 16;
  if (attribute < 0 || attribute >= attributes || colour < 0 || (!rgb && colour > 15)) {
    Fail(kIllegalFunctionCall);
    return;
  }
  // An RGB value is no index into the standard colours, so 0 stands in for it until RgbLevels
  // overwrites the levels.
  Levels levels = pc::StandardColour(static_cast<int>(rgb ? 0 : colour));
  if (rgb && !RgbLevels(colour, levels)) {
    Fail(kIllegalFunctionCall);
    return;
  }
  SetColourRegister(mode_ == 13   ? attribute
                    : mode_ == 11 ? (attribute ? 0x3F : 0)
                    : mode_ == 0  ? attribute
                                  : video.CgaPixelColour(attribute),
                    levels);
}

void Graphics::SetColourRegister(int reg, const Levels& levels) {
  pc::Regs r;
  // BIOS subfunction 10h sets one colour register, with red in DH, green in CH and blue in CL.
  r.ax = 0x1010;
  r.bx = static_cast<std::uint16_t>(reg);
  r.set_dh(levels[0]);
  r.set_ch(levels[1]);
  r.set_cl(levels[2]);
  machine_.Int(0x10, r);
}

void Graphics::ResetPalette() {
  machine_.graphics().RestoreModePalette();
}

void Graphics::PrintAt(int row, int column, const std::string& text, int colour) {
  Follow();
  pc::GraphicsAdapter& g = machine_.graphics();
  const int c = StoredColour(colour == kDefault ? foreground_ : ClampColour(colour));
  const int cell_h = g.cell_height();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int col = column - 1 + static_cast<int>(i);
    // Characters left of the screen are skipped, not ended at, because later ones may be visible:
    // "ABCD" at column -1 shows "CD" from the left edge. Past the right edge or on a bad row
    // nothing further can show, so the loop stops.
    if (col < 0) continue;
    if ((col + 1) * 8 > width() || row < 1 || row * cell_h > height()) break;
    g.WriteCharCell(row - 1, col, static_cast<std::uint8_t>(text[i]), c, 0, false);
    // WriteCharCell bypasses WriteRaw, so the whole cell, 8 pixels wide, is counted here.
    pixels_drawn_ += 8 * static_cast<std::uint64_t>(cell_h);
  }
  ChargePixels();
}

}  // namespace runtime
