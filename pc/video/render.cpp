/*
 * Converts the machine's current video memory and colour state into RGB pixels. RenderScreen looks
 * at the graphics layout and hands the work to RenderText or RenderGraphics, which size the frame,
 * decode video memory and store each pixel through Fill. Both build a ColourMap first; it takes a
 * converted copy of the DAC, so it serves one picture and must be rebuilt for the next. The
 * machine is only read. Text drawing can also refresh selected cells of an earlier frame, which
 * works only while that frame still has the right size.
 */
#include "pc/video/render.h"

#include <algorithm>
#include <array>

#include "pc/bios_data.h"
#include "pc/machine.h"
#include "pc/video/font.h"

namespace pc {

namespace {

using Rgb = std::array<std::uint8_t, 3>;

// Scales 0..63 to 0..255, with 31 added to round to nearest: 21 gives 5386 / 63 = 85, 42 gives 170
// and 63 gives 255.
std::uint8_t Expand6(std::uint8_t v) {
  return static_cast<std::uint8_t>(((v & 0x3F) * 255 + 31) / 63);
}

// One of the sixteen standard colours in eight bits a channel.
Rgb StandardRgb(int v) {
  const auto c = StandardColour(v & 15);
  return {Expand6(c[0]), Expand6(c[1]), Expand6(c[2])};
}

// The weights add up to 100, so white stays 255 and the result fits a byte. Colour {170, 85, 0}
// gives (5100 + 5015 + 0 + 50) / 100 = 101.
Rgb Grey(Rgb c) {
  const auto l = static_cast<std::uint8_t>((c[0] * 30 + c[1] * 59 + c[2] * 11 + 50) / 100);
  return {l, l, l};
}

// Turns colour numbers into RGB for the adapter in front of the display.
class ColourMap {
 public:
  // kind_ is read through video_, so video_ must stay declared before it. On a display without
  // colour the whole DAC copy is turned grey here, which spares the lookups that use it from doing
  // so.
  explicit ColourMap(const Machine& machine)
      : video_(machine.video()), graphics_(machine.graphics()), kind_(video_.model().kind) {
    for (int i = 0; i < 256; ++i) {
      const auto& d = video_.dac()[i];
      dac_[i] = {Expand6(d[0]), Expand6(d[1]), Expand6(d[2])};
      if (!video_.model().colour) dac_[i] = Grey(dac_[i]);
    }
  }

  bool has_attribute_controller() const {
    return kind_ == AdapterKind::kEga || kind_ == AdapterKind::kVga;
  }

  // A 16-colour value through the attribute palette and the DAC (or the CGA's fixed colours).
  Rgb Colour16(int v) const {
    if (!has_attribute_controller()) return Fixed(v);
    // Two steps: the palette register gives a DAC number, and the pel mask then limits it. A
    // register holding 0x14 under mask 0x0F selects DAC entry 4.
    return dac_[video_.palette()[v & 15] & graphics_.pel_mask()];
  }
  Rgb Dac(int v) const { return dac_[v & graphics_.pel_mask() & 0xFF]; }

  // The CGA's own graphics colours from its colour select register.
  Rgb CgaColour(int v) const { return Fixed(video_.CgaPixelColour(v)); }
  // One of the 16 colours; an MCGA shows them through its colour registers.
  Rgb Fixed(int v) const {
    // These entries were already turned grey in the constructor if needed, whereas the fixed
    // colours below still have to be.
    if (kind_ == AdapterKind::kMcga) return dac_[v & 15];
    Rgb c = StandardRgb(v);
    return video_.model().colour ? c : Grey(c);
  }

 private:
  const Video& video_;
  const GraphicsAdapter& graphics_;
  AdapterKind kind_;
  std::array<Rgb, 256> dac_{};
};

// Needs f.rgb already sized for width × height pixels, and x and y inside the frame.
void Fill(Frame& f, int x, int y, Rgb c) {
  std::uint8_t* p = &f.rgb[(static_cast<std::size_t>(y) * f.width + x) * 3];
  p[0] = c[0], p[1] = c[1], p[2] = c[2];
}

void RenderText(const Machine& machine, Frame& frame, const RenderOptions& options) {
  const Video& video = machine.video();
  const ModeInfo& mode = video.mode();
  const Memory& mem = machine.memory();
  const ColourMap colours(machine);
  const AdapterKind kind = video.model().kind;
  const bool mono = mode.mode == 7;
  const int cell_h = font::FontHeightFor(video.model().char_height);
  const bool nine =
      options.nine_dot_cells && (kind == AdapterKind::kVga || kind == AdapterKind::kMda ||
                                 kind == AdapterKind::kHercules || mono);
  const int cell_w = nine ? 9 : 8;
  // Has to be worked out before the frame's size is overwritten below. If the old size or the
  // number of cell marks does not fit the mode, the marks are ignored and the full screen is
  // drawn.
  const bool partial = options.cells && frame.width == mode.columns * cell_w &&
                       frame.height == mode.rows * cell_h &&
                       options.cells->size() == static_cast<std::size_t>(mode.rows * mode.columns);
  frame.width = mode.columns * cell_w;
  frame.height = mode.rows * cell_h;
  if (!partial) frame.rgb.assign(static_cast<std::size_t>(frame.width) * frame.height * 3, 0);

  const int page = video.active_page();
  const std::uint32_t base = static_cast<std::uint32_t>(video.PageSegment(page)) << 4;
  // -1 matches no cell, so the cursor is left out unless the next test fills in a position.
  int cursor_row = -1, cursor_col = -1;
  if (options.cursor_on && !video.cursor_hidden())
    video.CursorPosition(page, cursor_row, cursor_col);
  const std::uint16_t shape = video.cursor_shape();
  int cursor_start = (shape >> 8) & 0x1F, cursor_end = shape & 0x1F;
  if (cell_h > 8 && cursor_start < 8 && cursor_end < 8 && !mono) {
    // The BIOS's CGA-style cursor lines, scaled to the taller cell.
    cursor_start = cursor_start * cell_h / 8;
    cursor_end = (cursor_end + 1) * cell_h / 8 - 1;
  }
  const Rgb kMonoNormal = {170, 170, 170}, kMonoBright = {255, 255, 255}, kBlack = {0, 0, 0};

  for (int row = 0; row < mode.rows; ++row) {
    for (int col = 0; col < mode.columns; ++col) {
      if (partial && !(*options.cells)[static_cast<std::size_t>(row * mode.columns + col)])
        continue;
      const std::uint32_t at = base + static_cast<std::uint32_t>((row * mode.columns + col) * 2);
      const std::uint8_t ch = mem.Raw(at);
      const std::uint8_t attr = mem.Raw(at + 1);
      const bool blinking = video.blink_enabled() && (attr & 0x80);
      Rgb fg, bg;
      bool underline = false;
      if (mono) {
        // Blink and intensity are masked off first, so 0x08, 0x80 and 0x88 are as invisible as
        // 0x00, and 0xF0 is reverse video like 0x70.
        const int a = attr & 0x77;
        const Rgb ink = (attr & 0x08) ? kMonoBright : kMonoNormal;
        if (a == 0x00) {
          fg = bg = kBlack;
        } else if (a == 0x70) {
          fg = kBlack;
          bg = kMonoNormal;
        } else {
          fg = ink;
          bg = (!video.blink_enabled() && (attr & 0x80)) ? kMonoNormal : kBlack;
          underline = (attr & 0x07) == 0x01;
        }
      } else {
        fg = colours.Colour16(attr & 0x0F);
        // With blinking enabled, bit 7 is no longer part of the background: attribute 0xCE has
        // background 4 and blinks, and with blinking off it has background 12.
        bg = colours.Colour16((attr >> 4) & (video.blink_enabled() ? 0x07 : 0x0F));
      }
      if (blinking && !options.blink_on) {
        fg = bg;
        underline = false;
      }
      const auto glyph = font::Glyph(cell_h, ch);
      const bool line_char = ch >= 0xC0 && ch <= 0xDF;
      for (int y = 0; y < cell_h; ++y) {
        std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
        if (underline && y == cell_h - 1) bits = 0xFF;
        const bool cursor_line =
            row == cursor_row && col == cursor_col &&
            (cursor_start <= cursor_end ? (y >= cursor_start && y <= cursor_end)
                                        : (y >= cursor_start || y <= cursor_end));
        for (int x = 0; x < cell_w; ++x) {
          bool on;
          if (x < 8) {
            on = (bits >> (7 - x)) & 1;
          } else {
            on = line_char && (bits & 1);
          }
          if (cursor_line) on = true;
          Fill(frame, col * cell_w + x, row * cell_h + y, on ? fg : bg);
        }
      }
    }
  }
}

void RenderGraphics(const Machine& machine, Frame& frame) {
  const GraphicsAdapter& g = machine.graphics();
  const Memory& mem = machine.memory();
  const ColourMap colours(machine);
  const GraphicsLayout layout = g.layout();
  frame.width = g.width();
  frame.height = g.height();
  frame.rgb.assign(static_cast<std::size_t>(frame.width) * frame.height * 3, 0);
  const bool cga_colours = !colours.has_attribute_controller();

  switch (layout) {
    case GraphicsLayout::kCga2:
    case GraphicsLayout::kCga1: {
      const bool four = layout == GraphicsLayout::kCga2;
      std::array<Rgb, 4> lut;
      // Adapters with an attribute controller take these colours from the palette registers, the
      // others from the colour select register.
      for (int v = 0; v < 4; ++v) lut[v] = cga_colours ? colours.CgaColour(v) : colours.Colour16(v);
      for (int y = 0; y < frame.height; ++y) {
        const std::uint32_t row = 0xB8000 + (y & 1) * 0x2000 + (y >> 1) * 80;
        for (int x = 0; x < frame.width; ++x) {
          const std::uint8_t b = mem.Raw(row + (four ? (x >> 2) : (x >> 3)));
          // The leftmost pixel is in the highest bits. At two bits a pixel, x = 5 is in byte 1,
          // shifted right by (3 - 1) * 2 = 4.
          const int v = four ? (b >> ((3 - (x & 3)) * 2)) & 3 : (b >> (7 - (x & 7))) & 1;
          Fill(frame, x, y, lut[v]);
        }
      }
      return;
    }
    case GraphicsLayout::kPlanar: {
      std::array<Rgb, 16> lut;
      // A disabled plane counts as 0 in the colour number, so masking the table once replaces a
      // test for each pixel.
      for (int v = 0; v < 16; ++v) lut[v] = colours.Colour16(v & g.colour_plane_enable());
      const int stride = frame.width / 8;
      const std::uint32_t start = g.display_start();
      for (int y = 0; y < frame.height; ++y) {
        for (int xb = 0; xb < stride; ++xb) {
          const std::uint32_t cell = g.planes_at(start + y * stride + xb);
          const std::uint8_t b0 = cell & 0xFF, b1 = (cell >> 8) & 0xFF, b2 = (cell >> 16) & 0xFF,
                             b3 = cell >> 24;
          for (int bit = 0; bit < 8; ++bit) {
            const int s = 7 - bit;
            // Collects one bit from each plane, with plane 0 as the lowest bit of the colour
            // number.
            const int v = ((b0 >> s) & 1) | (((b1 >> s) & 1) << 1) | (((b2 >> s) & 1) << 2) |
                          (((b3 >> s) & 1) << 3);
            Fill(frame, xb * 8 + bit, y, lut[v]);
          }
        }
      }
      return;
    }
    case GraphicsLayout::kLinear8:
      for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x)
          Fill(frame, x, y, colours.Dac(mem.Raw(0xA0000 + y * 320 + x)));
      }
      return;
    case GraphicsLayout::kLinear1:
    case GraphicsLayout::kHercules: {
      const bool herc = layout == GraphicsLayout::kHercules;
      const Rgb on = herc ? Rgb{255, 255, 255} : colours.Dac(0x3F),
                off = herc ? Rgb{0, 0, 0} : colours.Dac(0);
      const std::uint32_t base = herc ? 0xB0000 + g.hercules_display_page() * 0x8000 : 0xA0000;
      for (int y = 0; y < frame.height; ++y) {
        const std::uint32_t row = herc ? base + (y & 3) * 0x2000 + (y >> 2) * 90 : base + y * 80;
        for (int x = 0; x < frame.width; ++x) {
          Fill(frame, x, y, ((mem.Raw(row + (x >> 3)) >> (7 - (x & 7))) & 1) ? on : off);
        }
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace

// The options matter only in text modes; a graphics picture is redrawn in full on each call.
void RenderScreen(const Machine& machine, Frame& frame, const RenderOptions& options) {
  if (machine.graphics().layout() == GraphicsLayout::kNone) {
    RenderText(machine, frame, options);
  } else {
    RenderGraphics(machine, frame);
  }
}

Frame RenderScreen(const Machine& machine, const RenderOptions& options) {
  Frame frame;
  // The new frame has no size yet, so RenderText cannot treat it as an earlier picture and draws
  // all cells.
  RenderScreen(machine, frame, options);
  return frame;
}

}  // namespace pc
