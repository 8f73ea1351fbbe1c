#include "runtime/console.h"

#include <algorithm>

#include "pc/costs.h"
#include "pc/machine.h"
#include "runtime/constant_table.h"
#include "runtime/errors.h"
#include "runtime/sound.h"
#include "runtime/text.h"

namespace runtime {

namespace {

constexpr int kZoneWidth = 14;
constexpr std::size_t kMaxInputLength = 255;
const std::string kRetryText = "Korrigieren Sie die Eingabe";

bool MovesOrRings(std::uint8_t ch) {
  return ch == 7 || ch == 10 || ch == 13 || (ch >= 28 && ch <= 31);
}

}  // namespace

Console::Console(pc::Machine& machine) : machine_(machine) {
  const std::uint16_t shape = machine_.video().cursor_shape();
  cursor_start_ = static_cast<std::uint8_t>((shape >> 8) & 0x1F);
  cursor_end_ = static_cast<std::uint8_t>(shape & 0x1F);
  // The cursor shows only while the program waits for a line, unless the program shows it.
  ShowCursor(false);
  LoadCursor();
}

int Console::columns() const {
  return machine_.video().mode().columns;
}
int Console::rows() const {
  return machine_.video().mode().rows;
}

std::uint8_t Console::attribute() const {
  int a = ((background_ & 0x0F) << 4) | (foreground_ & 0x0F);
  if (foreground_ & 0x10) a |= 0x80;
  return static_cast<std::uint8_t>(a);
}

// --- Cursor bookkeeping ------------------------------------------------------------------

void Console::LoadCursor() {
  int r = 0, c = 0;
  auto& video = machine_.video();
  video.CursorPosition(video.active_page(), r, c);
  if (r != stored_row_ || c != stored_col_) {
    // Someone else moved the cursor: follow it, and forget a pending line end.
    row_ = std::min(r, rows() - 1);
    col_ = std::min(c, columns() - 1);
    pending_ = false;
    stored_row_ = r;
    stored_col_ = c;
  }
}

void Console::StoreCursor() {
  auto& video = machine_.video();
  video.SetCursorPosition(video.active_page(), row_, col_);
  stored_row_ = row_;
  stored_col_ = col_;
}

void Console::Resync() {
  stored_row_ = stored_col_ = -1;
  LoadCursor();
}

// --- Cells -------------------------------------------------------------------------------

void Console::WriteCell(int row, int col, std::uint8_t ch) {
  auto& video = machine_.video();
  if (video.mode().text) {
    const std::uint16_t segment = video.PageSegment(video.active_page());
    const auto offset = static_cast<std::uint16_t>((row * columns() + col) * 2);
    machine_.memory().Write8(segment, offset, ch);
    machine_.memory().Write8(segment, static_cast<std::uint16_t>(offset + 1), attribute());
    machine_.Charge(pc::cost::kScreenCell);
    return;
  }
  pc::Regs r;
  r.set_ah(0x02);
  r.set_bh(static_cast<std::uint8_t>(video.active_page()));
  r.set_dh(static_cast<std::uint8_t>(row));
  r.set_dl(static_cast<std::uint8_t>(col));
  machine_.Int(0x10, r);
  r = pc::Regs();
  r.set_ah(0x09);
  r.set_al(ch);
  r.set_bh(static_cast<std::uint8_t>(video.active_page()));
  r.set_bl(static_cast<std::uint8_t>(GraphicsColour()));
  r.cx = 1;
  machine_.Int(0x10, r);
}

void Console::ScrollUp() {
  auto& video = machine_.video();
  ++scrolls_;
  if (video.mode().text) {
    video.ScrollUp(1, 0, 0, rows() - 1, columns() - 1, attribute(), video.active_page());
    machine_.Charge(pc::cost::kScreenCell * rows() * columns());
    return;
  }
  pc::Regs r;
  r.set_ah(0x06);
  r.set_al(1);
  r.set_bh(0);  // pixel colour 0 shows the background colour
  r.dx = static_cast<std::uint16_t>(((rows() - 1) << 8) | (columns() - 1));
  machine_.Int(0x10, r);
}

void Console::LineFeed() {
  col_ = 0;
  pending_ = false;
  if (++row_ >= rows()) {
    ScrollUp();
    row_ = rows() - 1;
  }
}

void Console::Bell() {
  machine_.Log("bell", "");
  SpeakerTone(machine_, 800, 4);
}

void Console::PutChar(std::uint8_t ch) {
  switch (ch) {
    case 7:
      Bell();
      return;
    case 10:
    case 13:
      LineFeed();
      return;
    case 28:  // right
      if (pending_ || col_ + 1 >= columns()) {
        if (row_ + 1 < rows()) {
          ++row_;
          col_ = 0;
        }
      } else {
        ++col_;
      }
      pending_ = false;
      return;
    case 29:  // left
      if (pending_) {
        pending_ = false;
      } else if (col_ > 0) {
        --col_;
      } else if (row_ > 0) {
        --row_;
        col_ = columns() - 1;
      }
      return;
    case 30:  // up
      pending_ = false;
      if (row_ > 0) --row_;
      return;
    case 31:  // down
      pending_ = false;
      if (row_ + 1 < rows()) ++row_;
      return;
    default:
      break;
  }
  if (pending_) LineFeed();
  WriteCell(row_, col_, ch);
  if (col_ + 1 >= columns()) {
    pending_ = true;
  } else {
    ++col_;
  }
}

// --- Output ------------------------------------------------------------------------------

void Console::PrintItem(const std::string& text) {
  LoadCursor();
  // The shown length up to the first line end decides whether the item still fits its row.
  int shown = 0;
  for (char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (ch == 10 || ch == 13) break;
    if (!MovesOrRings(ch)) ++shown;
  }
  const int at = pending_ ? columns() : col_;
  if (shown > 0 && at > 0 && at + shown > columns()) LineFeed();
  for (std::size_t i = 0; i < text.size(); ++i) {
    PutChar(static_cast<std::uint8_t>(text[i]));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;  // one line end
  }
  StoreCursor();
}

void Console::NewLine() {
  LoadCursor();
  LineFeed();
  StoreCursor();
}

void Console::NextZone() {
  LoadCursor();
  const int at = pending_ ? columns() : col_;
  const int next = (at / kZoneWidth + 1) * kZoneWidth;
  if (next >= columns()) {
    LineFeed();
  } else {
    while (col_ < next) PutChar(' ');
  }
  StoreCursor();
}

void Console::Tab(int column) {
  if (column < 1 || column > 255) IllegalFunctionCall();
  column = (column - 1) % columns();
  LoadCursor();
  if (pending_ || col_ > column) LineFeed();
  while (col_ < column) PutChar(' ');
  StoreCursor();
}

// --- Cursor ------------------------------------------------------------------------------

void Console::Locate(int row, int column) {
  if (row < 1 || row > rows() || column < 1 || column > columns()) IllegalFunctionCall();
  row_ = row - 1;
  col_ = column - 1;
  pending_ = false;
  StoreCursor();
}

int Console::CursorRow() {
  LoadCursor();
  return row_ + 1;
}

int Console::CursorColumn() {
  LoadCursor();
  return pending_ ? columns() : col_ + 1;
}

void Console::ShowCursor(bool visible) {
  cursor_visible_ = visible;
  pc::Regs r;
  r.set_ah(0x01);
  r.set_ch(static_cast<std::uint8_t>(cursor_start_ | (visible ? 0 : 0x20)));
  r.set_cl(cursor_end_);
  machine_.Int(0x10, r);
}

void Console::SetCursorShape(int start_line, int end_line) {
  if (start_line < 0 || start_line > 31 || end_line < 0 || end_line > 31) IllegalFunctionCall();
  cursor_start_ = static_cast<std::uint8_t>(start_line);
  cursor_end_ = static_cast<std::uint8_t>(end_line);
  ShowCursor(cursor_visible_);
}

// --- Colours and screen ------------------------------------------------------------------

void Console::Color(int foreground, int background, int border) {
  if (foreground < 0 || foreground > 31 || background < -1 || background > 15 || border < -1 ||
      border > 15) {
    IllegalFunctionCall();
  }
  foreground_ = foreground;
  if (foreground_listener_) foreground_listener_(foreground);
  if (background >= 0) background_ = background;
  if (!machine_.video().mode().text) {
    // In graphics modes the background is the colour that pixel colour 0 shows.
    if (background >= 0) {
      pc::Regs r;
      r.set_ah(0x0B);
      r.set_bh(0);
      r.set_bl(static_cast<std::uint8_t>(background));
      machine_.Int(0x10, r);
    }
    return;
  }
  if (border >= 0) {
    pc::Regs r;
    r.set_ah(0x0B);
    r.set_bh(0);
    r.set_bl(static_cast<std::uint8_t>(border));
    machine_.Int(0x10, r);
  }
}

int Console::GraphicsColour() const {
  const int colours = machine_.video().mode().colours;
  return std::min(foreground_ & (colours > 16 ? 0xFF : 0x0F), colours - 1);
}

void Console::SelectPalette(int palette) {
  if (palette < 0 || palette > 255) IllegalFunctionCall();
  pc::Regs r;
  r.set_ah(0x0B);
  r.set_bh(1);
  r.set_bl(static_cast<std::uint8_t>(palette & 1));
  machine_.Int(0x10, r);
}

void Console::Cls() {
  auto& video = machine_.video();
  if (video.mode().text) {
    const std::uint16_t segment = video.PageSegment(video.active_page());
    const int cells = rows() * columns();
    for (int i = 0; i < cells; ++i) {
      machine_.memory().Write16(segment, static_cast<std::uint16_t>(i * 2),
                                static_cast<std::uint16_t>((attribute() << 8) | ' '));
    }
    machine_.Charge(pc::cost::kScreenCell * cells);
  } else {
    pc::Regs r;
    r.set_ah(0x06);
    r.set_al(0);
    r.set_bh(0);
    r.dx = static_cast<std::uint16_t>(((rows() - 1) << 8) | (columns() - 1));
    machine_.Int(0x10, r);
  }
  row_ = col_ = 0;
  pending_ = false;
  StoreCursor();
}

void Console::SetMode(std::uint8_t mode) {
  pc::Regs r;
  r.set_ah(0x00);
  r.set_al(mode);
  machine_.Int(0x10, r);
  const std::uint16_t shape = machine_.video().cursor_shape();
  cursor_start_ = static_cast<std::uint8_t>((shape >> 8) & 0x1F);
  cursor_end_ = static_cast<std::uint8_t>(shape & 0x1F);
  if (machine_.video().mode().text) ShowCursor(cursor_visible_);
  row_ = col_ = 0;
  pending_ = false;
  StoreCursor();
}

void Console::Width(int width) {
  if (width != 40 && width != 80) IllegalFunctionCall();
  const std::uint8_t mode = machine_.video().mode().mode;
  std::uint8_t next = mode;
  switch (mode) {
    case 0:
    case 2:
      next = width == 40 ? 0 : 2;
      break;
    case 1:
    case 3:
      next = width == 40 ? 1 : 3;
      break;
    case 4:
    case 5:
    case 6:
      next = width == 40 ? 4 : 6;
      break;
    case 7:
      if (width == 40) IllegalFunctionCall();
      break;
    default:
      if (width != columns()) IllegalFunctionCall();
      break;
  }
  SetMode(next);
}

// --- Keys --------------------------------------------------------------------------------

namespace {

std::string KeyWordText(std::uint16_t word) {
  const auto ch = static_cast<std::uint8_t>(word & 0xFF);
  const auto scan = static_cast<std::uint8_t>(word >> 8);
  if (ch == 0 || (ch == 0xE0 && scan != 0)) return std::string{'\0', static_cast<char>(scan)};
  return std::string(1, static_cast<char>(ch));
}

}  // namespace

std::string Console::KeyText() {
  pc::Regs r;
  r.set_ah(0x01);
  machine_.Int(0x16, r);
  if (r.zero()) return "";
  r = pc::Regs();
  r.set_ah(0x00);
  machine_.Int(0x16, r);
  return KeyWordText(r.ax);
}

std::string Console::WaitKey() {
  pc::Regs r;
  r.set_ah(0x00);
  machine_.Int(0x16, r);
  return KeyWordText(r.ax);
}

// --- Line input --------------------------------------------------------------------------

std::string Console::ReadLine(int last_column) {
  struct Cell {
    int row, col;
    std::uint64_t scrolls;
  };
  std::string line;
  std::vector<Cell> cells;
  const bool was_visible = cursor_visible_;
  ShowCursor(true);
  // Whether the next character still has room: it goes to the cursor's cell, or after a
  // pending line end to the next row, which only the first character may start.
  auto has_room = [&] {
    if (line.size() >= kMaxInputLength) return false;
    if (last_column <= 0) return true;
    if (pending_) return line.empty();
    return col_ + 1 <= last_column;
  };
  auto erase_last = [&] {
    const Cell cell = cells.back();
    cells.pop_back();
    line.pop_back();
    const long row = cell.row - static_cast<long>(scrolls_ - cell.scrolls);
    if (row < 0) return;
    row_ = static_cast<int>(row);
    col_ = cell.col;
    pending_ = false;
    WriteCell(row_, col_, ' ');
    StoreCursor();
  };
  for (;;) {
    const std::string key = WaitKey();
    if (key.size() != 1) continue;  // cursor and function keys do not edit the line
    const auto ch = static_cast<std::uint8_t>(key[0]);
    if (ch == 13) break;
    LoadCursor();
    if (ch == 8) {
      if (!line.empty()) erase_last();
    } else if (ch == 27) {
      while (!line.empty()) erase_last();
    } else if ((ch >= 32 || ch == 0x14 || ch == 0x15) && has_room()) {
      // ¶ and § are typed characters, though their codes are among the control codes.
      if (pending_) LineFeed();
      cells.push_back({row_, col_, scrolls_});
      line += static_cast<char>(ch);
      PutChar(ch);
      StoreCursor();
    }
  }
  ShowCursor(was_visible);
  return line;
}

std::string Console::LineInput(const std::string& prompt, bool question, int last_column) {
  if (!prompt.empty()) PrintItem(prompt);
  if (question) PrintItem("? ");
  std::string line = ReadLine(last_column);
  NewLine();
  return line;
}

std::vector<std::string> Console::InputItems(const std::string& prompt,
                                             const std::vector<bool>& numeric, bool question,
                                             int last_column) {
  const bool asks_numbers = std::find(numeric.begin(), numeric.end(), true) != numeric.end();
  for (;;) {
    std::vector<std::string> items = SplitItems(LineInput(prompt, question, last_column));
    // A decimal comma ("1,5") would otherwise end the number silently.
    bool fine = !(asks_numbers && items.size() > numeric.size());
    items.resize(std::max(items.size(), numeric.size()));
    for (std::size_t i = 0; i < numeric.size(); ++i) {
      double value = 0;
      if (numeric[i] && !ParseNumberItem(items[i], value)) fine = false;
    }
    if (fine) {
      items.resize(std::max<std::size_t>(numeric.size(), 1));
      return items;
    }
    if (CursorColumn() != 1) NewLine();
    PrintLine(kRetryText);
  }
}

std::string Console::InputString(const std::string& prompt, bool question, int last_column) {
  return InputItems(prompt, {false}, question, last_column)[0];
}

double Console::InputNumber(const std::string& prompt, bool question, int last_column) {
  double value = 0;
  ParseNumberItem(InputItems(prompt, {true}, question, last_column)[0], value);
  return value;
}

}  // namespace runtime
