// The dialog toolkit's program-wide state. A program that uses the toolkit owns one Toolkit as
// a member, built on its library state and run time, so that every start and every restart
// begins with fresh state:
//
//   class Browser {
//    public:
//     explicit Browser(runtime::Runtime& rt) : rt(rt), lib(rt), tk(lib, rt) {}
//     void Main() {
//       std::int16_t present = 0;
//       sys::MouseInit(lib, present);  // the toolkit reads the mouse only once it is found
//       tk.MouseAvailable = present != 0;
//       dialog::DetectDisplay(tk);
//       std::int16_t keep = 0;
//       dialog::SetMenuColours(tk, keep);
//       tk.MessageLines[1] = "Datei nicht gefunden";
//       std::int16_t attr = 31;
//       std::string key;
//       dialog::MessageBox(tk, 1, key, attr);
//     }
//    private:
//     runtime::Runtime& rt;
//     sys::Library lib;
//     dialog::Toolkit tk;
//   };
//
// Every routine is a free function taking the Toolkit first, declared in a header named for
// what it does (display_setup.h, text_case.h, boxes.h, screen_save_stack.h, message_box.h,
// key_readers.h, field_editor.h, input_dialog.h, pick_list.h, menu_bar.h, pull_down.h,
// number_display.h). Arguments that a routine writes back are references; the others are
// values, so callers may pass expressions.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/system/library.h"
#include "runtime/runtime.h"

namespace dialog {

// The characters text fields accept (99 in all, "§" being code 21).
std::string DefaultFieldCharSet();

// Indexes into MenuAttributes.
enum MenuAttribute : std::size_t {
  kMenuNormal = 0,
  kMenuDisabled = 1,
  kMenuHigh = 2,
  kMenuHot = 3,
  kMenuHotInHigh = 4,
};

// Saved screen rectangles, last saved first restored.
struct ScreenSaves {
  static constexpr int kWords = 4001;  // buffer words 0..4000
  static constexpr int kStarts = 11;   // start indexes 0..10
  std::array<std::uint16_t, kWords> buffer{};
  std::array<std::int16_t, kStarts> start{0, 1};
  std::int16_t depth = 1;
};

// Row and column: pixels (y, x) straight after a driver read, text cells after conversion.
struct MousePoint {
  std::int16_t row = 0;
  std::int16_t col = 0;
};

// The menu bar's lasting state between polls.
struct MenuBarState {
  bool AltWasDown = false;
  bool BarMode = false;
  bool Typed = false;
  std::int16_t Cursor = 0;
  std::int16_t PreviousCursor = 0;
  bool CursorShown = false;
  std::vector<std::int16_t> TitleColumns;  // c(i)
  std::vector<std::int16_t> TitleLengths;  // len(i)
  std::vector<std::int16_t> HotPositions;  // 0-based hot letter position in each title
  std::int16_t ButtonBits = 0;
  std::int16_t ClickRow = 0;
  std::int16_t ClickColumn = 0;
};

// The pull-down menu's lasting state between calls.
struct PullDownState {
  std::int16_t PLeft = 0;
  std::int16_t PRight = 0;
  std::int16_t TitleEnd = 0;
  std::int16_t NItems = 0;
  std::int16_t Width = 0;
  std::int16_t PreviousItem = 0;
  std::int16_t PreviousMenu = 0;
  bool AltSeen = false;
  bool AltTap = false;
  bool Drag = false;
  std::int16_t PreviousRow = -1;
  std::int16_t PreviousColumn = -1;
  std::int16_t ButtonsNow = 0;
  std::vector<std::uint16_t> Background;  // the screen under the open list
};

class Toolkit {
 public:
  Toolkit(sys::Library& library, runtime::Runtime& run_time);
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  sys::Library& lib;
  runtime::Runtime& rt;

  std::array<std::int16_t, 16> ColourTable{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  std::array<std::int16_t, 5> MenuAttributes{48, 120, 79, 52, 79};
  // One colour number per menu; programs that need another size resize it (qv-tbx: 3).
  std::vector<std::int16_t> BoxColours = std::vector<std::int16_t>(16, 0);
  std::int16_t CurrentBoxColour = 0;
  std::int16_t MonoFlag = 0;
  std::int16_t AdapterCode = 0;
  std::int16_t StartKind = 4;
  std::int16_t SoundFlag = 0;
  // Elements 1..n are a message box's lines, 0..n-1 an input dialog's.
  std::vector<std::string> MessageLines = std::vector<std::string>(11);
  ScreenSaves ScreenSaveStack;
  MousePoint MousePosition;
  std::int16_t MouseButtons = 0;
  std::int16_t MouseRowDivisor = 8;
  std::int16_t MouseAvailable = 0;
  std::string EnterKeyText = "\r";
  std::string FieldCharSet = DefaultFieldCharSet();
  std::string MenuBarHotKeys;
  std::string MenuBarLine;
  std::int16_t FormatDigits = 0;
  float FormatValue = 0;
  std::string FormatText;

  // Program variants of two toolkit details: the pick list's F1 page (empty: ListHelpHook) and
  // the pause after a left click that GetKeyOrClick turns into Enter.
  std::function<void(Toolkit&)> ListHelp;
  std::int16_t ClickEnterPauseTicks = 4;

  MenuBarState menu_bar;
  PullDownState pull_down;

  // The box colour that dialogs use: BoxColours(CurrentBoxColour), 0 when the index is off the
  // table.
  std::int16_t CurrentBoxColourValue() const;
};

}  // namespace dialog
