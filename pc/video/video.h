// The video adapter: status and CRTC ports, the text modes, and the video BIOS (INT 10h).
// Graphics memory, planes and the palette hardware live beside it in this folder.
#pragma once

#include <array>
#include <cstdint>

#include "pc/io_bus.h"
#include "pc/video/adapter_model.h"

namespace pc {

class Machine;
struct Regs;

struct ModeInfo {
  std::uint8_t mode = 3;
  bool text = true;
  int columns = 80;
  int rows = 25;
  int width = 640;  // pixels (graphics modes)
  int height = 200;
  int colours = 16;
  std::uint16_t segment = 0xB800;  // start of the frame memory
  std::uint16_t regen_length = 0x1000;
};

// The mode's layout, or nothing for a mode the adapter does not have.
bool LookupMode(std::uint8_t mode, const AdapterModel& model, ModeInfo& info);

class Video : public PortDevice {
 public:
  Video(Machine& machine, const AdapterModel& model, bool hercules_second);

  const AdapterModel& model() const { return model_; }
  const ModeInfo& mode() const { return mode_; }

  // Power-on state: BIOS data area fields and the initial mode.
  void PowerOn();
  void SetMode(std::uint8_t mode_byte);  // bit 7 keeps memory

  // INT 10h.
  void Bios(Regs& r);

  // Visible page and cursor, as the display hardware shows them.
  int active_page() const;
  std::uint16_t PageSegment(int page) const;
  void CursorPosition(int page, int& row, int& col) const;
  void SetCursorPosition(int page, int row, int col);
  std::uint16_t cursor_shape() const;  // start line high byte, end line low byte
  bool cursor_hidden() const;
  std::uint8_t border_colour() const { return border_; }
  bool blink_enabled() const { return blink_; }

  // Teletype output through the BIOS (the command interpreter's console).
  void Teletype(std::uint8_t ch, std::uint8_t attr_for_scroll = 0x07);
  void ScrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t attr, int page);
  void ScrollDown(int lines, int top, int left, int bottom, int right, std::uint8_t attr, int page);

  // Attribute-controller palette (16 entries and overscan) and the DAC (256 × RGB, 6 bits).
  std::array<std::uint8_t, 17>& palette() { return palette_; }
  std::array<std::array<std::uint8_t, 3>, 256>& dac() { return dac_; }
  const std::array<std::uint8_t, 17>& palette() const { return palette_; }
  const std::array<std::array<std::uint8_t, 3>, 256>& dac() const { return dac_; }
  void ResetPalette();
  std::uint8_t cga_palette_register() const { return cga_colour_select_; }

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  // A graphics-mode extension registers itself here (planar memory, Hercules, ...).
  class Extension {
   public:
    virtual ~Extension() = default;
    // Called after the text-mode part of a mode set; returns false if it does not know the mode.
    virtual bool SetGraphicsMode(const ModeInfo& info, bool keep_memory) = 0;
    // Called after a text mode was set (so that graphics leave the display).
    virtual void SetTextMode(const ModeInfo& /*info*/) {}
    // INT 10h services that the text part does not handle; returns false if unknown too.
    virtual bool Bios(Regs& r) = 0;
    virtual std::uint8_t In(std::uint16_t port, bool& handled) = 0;
    virtual bool Out(std::uint16_t port, std::uint8_t value) = 0;
  };
  void SetExtension(Extension* extension) { extension_ = extension; }
  // The CGA colour select register (port 0x3D9): background or foreground in bits 0-3,
  // intensity in bit 4, palette in bit 5.
  void SetCgaColourSelect(std::uint8_t value) { cga_colour_select_ = value; }

 private:
  void WriteCharAttr(int page, int row, int col, std::uint8_t ch, std::uint8_t attr, bool keep);
  void ClearText(std::uint8_t attr);

  Machine& machine_;
  AdapterModel model_;
  bool hercules_status_;  // port 0x3BA bit 7 toggles
  ModeInfo mode_;
  std::uint8_t crtc_index_ = 0;
  std::array<std::uint8_t, 32> crtc_{};
  std::uint32_t status_reads_ = 0;
  std::uint8_t border_ = 0;
  std::uint8_t cga_colour_select_ = 0;
  bool blink_ = true;
  std::array<std::uint8_t, 17> palette_{};
  std::array<std::array<std::uint8_t, 3>, 256> dac_{};
  Extension* extension_ = nullptr;
};

}  // namespace pc
