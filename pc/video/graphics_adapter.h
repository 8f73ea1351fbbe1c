// The graphics side of the display adapters: CGA graphics memory at 0xB800 (two banks of even
// and odd rows), EGA/VGA planar memory at 0xA000 with its sequencer, graphics controller and
// latches, the attribute controller's palette and the VGA DAC ports, the 256-colour mode,
// Hercules 720×348 graphics through its own ports, and the video BIOS's character and pixel
// services in graphics modes. It plugs into Video through Video::Extension.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/memory.h"
#include "pc/video/video.h"

namespace pc {

class Machine;
struct Regs;

// How the current mode lays its pixels out in memory.
enum class GraphicsLayout {
  kNone,      // a text mode
  kCga2,      // 320×200, 2 bits a pixel at 0xB800, even rows first, odd rows at +0x2000
  kCga1,      // 640×200, 1 bit a pixel, the same banks
  kPlanar,    // EGA/VGA: four planes at 0xA000, 1 bit a pixel in each
  kLinear8,   // 320×200, one byte a pixel at 0xA000
  kLinear1,   // MCGA 640×480, 1 bit a pixel at 0xA000
  kHercules,  // 720×348, 1 bit a pixel in four banks of 8 KiB at 0xB000 (page 1 at 0xB800)
};

class GraphicsAdapter : public Video::Extension, public MemoryMappedDevice {
 public:
  static constexpr std::uint32_t kPlaneSize = 0x10000;

  explicit GraphicsAdapter(Machine& machine);

  // --- Video::Extension -------------------------------------------------------------------
  bool SetGraphicsMode(const ModeInfo& info, bool keep_memory) override;
  void SetTextMode(const ModeInfo& info) override;
  bool Bios(Regs& r) override;
  std::uint8_t In(std::uint16_t port, bool& handled) override;
  bool Out(std::uint16_t port, std::uint8_t value) override;

  // --- The planar memory window at 0xA0000 --------------------------------------------------
  bool Read(std::uint32_t linear, std::uint8_t& value) override;
  bool Write(std::uint32_t linear, std::uint8_t value) override;
  bool ReadBlock(std::uint32_t linear, std::span<std::uint8_t> out) override;
  bool WriteBlock(std::uint32_t linear, std::span<const std::uint8_t> in) override;

  // --- What the display shows ---------------------------------------------------------------
  GraphicsLayout layout() const {
    if (layout_ != GraphicsLayout::kNone) return layout_;
    return hercules_graphics() ? GraphicsLayout::kHercules : GraphicsLayout::kNone;
  }
  // Pixels of the current graphics picture (0 in text modes).
  int width() const {
    const GraphicsLayout l = layout();
    return l == GraphicsLayout::kHercules ? 720 : l == GraphicsLayout::kNone ? 0 : mode_.width;
  }
  int height() const {
    const GraphicsLayout l = layout();
    return l == GraphicsLayout::kHercules ? 348 : l == GraphicsLayout::kNone ? 0 : mode_.height;
  }
  int cell_height() const { return cell_height_; }  // character cell in graphics modes
  // The four planes' bytes at an offset: plane p in bits 8p..8p+7.
  std::uint32_t planes_at(std::uint32_t offset) const { return vram_[offset & 0xFFFF]; }
  std::uint8_t plane_byte(int p, std::uint32_t offset) const {
    return static_cast<std::uint8_t>(vram_[offset & 0xFFFF] >> (8 * (p & 3)));
  }
  void set_plane_byte(int p, std::uint32_t offset, std::uint8_t value);
  // Byte offset of the displayed page inside each plane (planar modes).
  std::uint32_t display_start() const;
  std::uint8_t colour_plane_enable() const { return attr_[0x12] & 0x0F; }
  std::uint8_t pel_mask() const { return pel_mask_; }
  bool hercules_graphics() const {
    return kind_ == AdapterKind::kHercules && (herc_config_ & 1) && (herc_mode_ & 0x02);
  }
  int hercules_display_page() const { return (herc_mode_ & 0x80) && (herc_config_ & 2) ? 1 : 0; }

  // --- Pixels, for the BIOS and the run time's graphics statements ----------------------------
  // Pixel colour at (x, y) of a page, or -1 outside the picture.
  int ReadPixel(int x, int y, int page = 0) const;
  // Sets a pixel; exclusive-or with the old colour when `xor_mode`. Outside the picture: nothing.
  void WritePixel(int x, int y, int colour, int page = 0, bool xor_mode = false);
  // One character cell of the graphics screen (row and column from 0): every pixel of the cell
  // is written, the glyph's in `colour` and the rest in 0; with `xor_mode` only the glyph's
  // pixels change, by exclusive-or.
  void WriteCharCell(int row, int col, std::uint8_t ch, int colour, int page, bool xor_mode);

  // --- Characters drawn into the picture ------------------------------------------------------
  // The character that WriteCharCell last drew into a cell of a page (the BIOS's character
  // services and the run time's text in graphics modes draw with it), or -1. A scroll moves it
  // with its pixels; whether the cell still shows it (nothing drawn over it since) the pixels
  // tell.
  int DrawnCharacter(int page, int row, int col) const;
  // The page the display shows, or -1 when it starts where no page does.
  int displayed_page() const;

  // The attribute palette and DAC as the last mode set left them.
  void RestoreModePalette();

  // The graphics controller and sequencer registers (tests and dumps).
  std::uint8_t gc_register(int index) const { return gc_[index & 0x0F]; }
  std::uint8_t sequencer_register(int index) const { return seq_[index & 7]; }

 private:
  void ResetRegisters();
  void LoadModePalette(const ModeInfo& info);
  void UpdateFastWrite();
  std::uint32_t PageBase(int page) const;  // byte offset of a page (planar) or linear address
  int PagesInMode() const;
  void Teletype(std::uint8_t ch, std::uint8_t colour);
  void ScrollGraphics(bool up, int lines, int top, int left, int bottom, int right,
                      std::uint8_t fill, int page);
  bool ReadCharCell(int row, int col, int page, std::uint8_t& ch) const;
  // The record of a cell, growing the records to the picture's size; nullptr outside it.
  std::int16_t* DrawnCell(int page, int row, int col);
  bool PaletteBios(Regs& r);
  void SelectCgaPalette(Regs& r);
  bool IsEgaOrVga() const;

  Machine& machine_;
  AdapterKind kind_;
  GraphicsLayout layout_ = GraphicsLayout::kNone;
  ModeInfo mode_;
  int cell_height_ = 8;
  std::vector<std::uint32_t> vram_;  // one word per offset, a byte per plane
  std::vector<std::int16_t> drawn_;  // DrawnCharacter, page by page and row by row
  std::uint32_t latch_ = 0;
  std::uint32_t map_mask_bits_ = 0xFFFFFFFF;  // the sequencer map mask, a byte per plane
  std::array<std::uint8_t, 8> seq_{};
  std::uint8_t seq_index_ = 0;
  std::array<std::uint8_t, 16> gc_{};
  std::uint8_t gc_index_ = 0;
  bool fast_write_ = true;
  std::array<std::uint8_t, 32> attr_{};  // 0x10.. of the attribute controller (0..15 in Video)
  std::uint8_t attr_index_ = 0;
  bool attr_expect_index_ = true;
  std::uint8_t dac_write_index_ = 0, dac_read_index_ = 0;
  int dac_write_component_ = 0, dac_read_component_ = 0;
  std::array<std::uint8_t, 3> dac_pending_{};
  std::uint8_t pel_mask_ = 0xFF;
  std::uint8_t herc_mode_ = 0x29;
  std::uint8_t herc_config_ = 0;
};

}  // namespace pc
