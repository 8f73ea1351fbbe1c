/*
 * Drives the field editor with scripted keys and mouse actions on a simulated PC and checks the
 * text, the exit code, the cursor and the screen it leaves behind. A test queues its steps in the
 * scripted input, fills an Edit with the in-out arguments, and Run passes them to EditLine, which
 * works until a step ends the edit. The script has to be complete before Run, since EditLine
 * returns only when the edit is over. Editor ties the machine, the library and the script together
 * and initialises the mouse first.
 */
#include "lib/system/line_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "lib/system/mouse.h"
#include "lib/system/tests/test_machine.h"
#include "pc/mouse/mouse_driver.h"

namespace sys {
namespace {

using testing::LibraryOnMachine;
using testing::ScriptedInput;

constexpr std::int16_t kRow = 5, kCol = 10;
constexpr std::int16_t kEditAttr = 0x70, kExitAttr = 0x1F;

std::uint16_t Ch(char c) {
  return static_cast<std::uint8_t>(c);
}
// An extended key has 0 in the low byte and its scan code in the high byte. EditLine reports it as
// the negated scan code, so Left, 0x4B, ends an edit with -75.
std::uint16_t Ext(std::uint8_t scan) {
  return static_cast<std::uint16_t>(scan << 8);
}
constexpr std::uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kTab = 0x0F09, kBksp = 0x0E08;
constexpr std::uint8_t kLeft = 0x4B, kRight = 0x4D, kUp = 0x48, kHome = 0x47, kEnd = 0x4F,
                       kDel = 0x53, kIns = 0x52, kF1 = 0x3B, kAltC = 0x2E, kAltR = 0x13;

struct Edit {
  std::string text;
  // The -9 in used and code is a value no case expects, so a result that EditLine failed to store
  // stands out.
  std::int16_t used = -9, code = -9, row = kRow, col = kCol, cursor = kCol;
};

struct Editor {
  explicit Editor(std::initializer_list<std::pair<std::string, std::string>> settings = {})
      : pc(settings) {
    std::int16_t present = 0;
    MouseInit(*pc.lib, present);
    pc.machine->SetHost(&input);
  }
  // The host is detached while input still exists. Members declared later are destroyed first, so
  // without this the machine would hold a pointer to a dead script during its own teardown.
  ~Editor() { pc.machine->SetHost(nullptr); }
  // The exit attribute goes before the editing attribute in the call; both are plain integers, so
  // swapping them would compile. Everything in Edit is passed as a variable, because the edit
  // changes it in place.
  void Run(Edit& e, std::int16_t numeric = 0, std::int16_t upper = 0) {
    EditLine(*pc.lib, e.text, e.used, e.code, numeric, upper, kExitAttr, kEditAttr, e.row, e.col,
             e.cursor);
  }
  pc::MouseDriver& mouse() { return *pc::MouseDriver::Of(*pc.machine); }
  LibraryOnMachine pc;
  ScriptedInput input;
};

struct KeyCase {
  const char* name;
  std::string text;
  int cursor;  // offset into the field at entry
  std::int16_t numeric, upper;
  bool insert;
  std::vector<std::uint16_t> keys;
  std::string result;
  // The exit code is the character for an ordinary key and the negated scan code for an extended
  // one. The used length runs up to the last non-blank character: "acd " gives 3.
  std::int16_t code, used;
  int cursor_after;
};

TEST(EditLine, Keys) {
  // The field keeps its length throughout: deleting pads with a blank on the right and inserting
  // pushes the last character out. Filling the last cell ends the edit with that character's code,
  // here 67 for the upper-cased "C". Moving left from the first cell or right from the last also
  // ends it, as does backspace on the first cell. Alt+C blanks the field; Alt+R brings back the
  // entry text, upper-cased when that option is on, and leaves the cursor where it was. End on a
  // full field stops on the last cell, as there is none after the text.
  const KeyCase cases[] = {
      {"typing to the end", "   ", 0, 0, 1, false, {Ch('a'), Ch('b'), Ch('c')}, "ABC", 67, 3, 2},
      {"backspace on first cell", "abc", 0, 0, 0, false, {kBksp}, "abc", 8, 3, 0},
      {"backspace deletes left", "abcd", 1, 0, 0, false, {kBksp, kEsc}, "bcd ", 27, 3, 0},
      {"insert drops the last", "abc", 0, 0, 0, true, {Ch('x'), kEnter}, "xab", 13, 3, 1},
      {"overwrite", "abc", 0, 0, 0, false, {Ch('x'), kTab}, "xbc", 9, 3, 1},
      {"Ins toggles", "abc", 0, 0, 0, false, {Ext(kIns), Ch('x'), kEsc}, "xab", 27, 3, 1},
      {"numeric ignores x",
       "   ",
       0,
       1,
       0,
       false,
       {Ch('x'), Ch('1'), Ch('e'), kEsc},
       "1e ",
       27,
       2,
       2},
      {"end after text", "ab   ", 0, 0, 0, false, {Ext(kEnd), kEsc}, "ab   ", 27, 2, 2},
      {"end on full field", "abcde", 0, 0, 0, false, {Ext(kEnd), kEsc}, "abcde", 27, 5, 4},
      {"end on blank field", "     ", 3, 0, 0, false, {Ext(kEnd), kEsc}, "     ", 27, 0, 0},
      {"home", "abc", 2, 0, 0, false, {Ext(kHome), kEsc}, "abc", 27, 3, 0},
      {"del", "abcd", 1, 0, 0, false, {Ext(kDel), kEsc}, "acd ", 27, 3, 1},
      {"left out", "abc", 0, 0, 0, false, {Ext(kLeft)}, "abc", -75, 3, 0},
      {"right out", "abc", 1, 0, 0, false, {Ext(kRight), Ext(kRight)}, "abc", -77, 3, 2},
      {"other extended keys", "abc", 1, 0, 0, false, {Ext(kUp)}, "abc", -72, 3, 1},
      {"F1", "abc", 1, 0, 0, false, {Ext(kF1)}, "abc", -59, 3, 1},
      {"alt+c", "abc", 2, 0, 0, false, {Ext(kAltC), kEsc}, "   ", 27, 0, 0},
      {"alt+r", "abc", 0, 0, 1, false, {Ch('z'), Ch('z'), Ext(kAltR), kEsc}, "ABC", 27, 3, 2},
      {"cursor outside moves in", "abc", 7, 0, 0, false, {kEsc}, "abc", 27, 3, 2},
  };
  for (const KeyCase& c : cases) {
    Editor ed;
    if (c.insert) {
      pc::Regs r;
      // INT 10h function 1 sets the cursor shape from the first line in CH and the last in CL,
      // here 0 to 7.
      r.ax = 0x0100;
      r.cx = 0x0007;  // a tall cursor at entry means insert mode
      ed.pc.machine->Int(0x10, r);
    }
    for (std::uint16_t k : c.keys) ed.input.Key(k);
    Edit e{c.text};
    e.cursor = static_cast<std::int16_t>(kCol + c.cursor);
    ed.Run(e, c.numeric, c.upper);
    EXPECT_EQ(e.text, c.result) << c.name;
    EXPECT_EQ(e.code, c.code) << c.name;
    EXPECT_EQ(e.used, c.used) << c.name;
    EXPECT_EQ(e.cursor, kCol + c.cursor_after) << c.name;
    EXPECT_EQ(e.row, kRow) << c.name;
    EXPECT_EQ(e.col, kCol) << c.name;
    // A script with steps left over would mean that the edit ended too early, even if the text
    // happened to match.
    EXPECT_TRUE(ed.input.done()) << c.name;
    EXPECT_EQ(ed.pc.Row(kRow, kCol, static_cast<int>(c.result.size())), c.result) << c.name;
  }
}

TEST(EditLine, AttributesAndCursorShapes) {
  for (const char* adapter : {"vga", "hercules"}) {
    const bool mono = std::string(adapter) == "hercules";
    Editor ed({{"adapter", adapter}});
    const std::uint16_t segment = mono ? 0xB000 : 0xB800;
    const std::uint16_t entry_shape = ed.pc.machine->video().cursor_shape();
    std::vector<std::uint16_t> shapes;
    std::uint8_t attr_while_editing = 0;
    // Runs as a script step in the middle of the edit, the only time the editing attribute and
    // cursor shape can be seen; both are replaced by the time Run returns.
    auto note = [&](pc::Machine& m) {
      shapes.push_back(m.video().cursor_shape());
      attr_while_editing = ed.pc.Attr(kRow, kCol, segment);
    };
    ed.input.Do(note);
    ed.input.Extended(kIns);
    ed.input.Do(note);
    ed.input.Key(kEsc);
    Edit e{"ab"};
    ed.Run(e);
    // Stops the test here if a note did not run, since the next lines index the vector.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0], mono ? 0x0C0D : 0x0607) << adapter;  // overwrite
    EXPECT_EQ(shapes[1], mono ? 0x060D : 0x0307) << adapter;  // insert
    EXPECT_EQ(attr_while_editing, kEditAttr);
    EXPECT_EQ(ed.pc.machine->video().cursor_shape(), entry_shape) << adapter;
    EXPECT_EQ(ed.pc.Attr(kRow, kCol, segment), kExitAttr);
    EXPECT_EQ(ed.pc.Attr(kRow, kCol + 1, segment), kExitAttr);
    EXPECT_EQ(ed.pc.Attr(kRow, kCol + 2, segment), 0x07);  // outside the field
  }
}

TEST(EditLine, EmptyStringReturnsAtOnce) {
  Editor ed;
  ed.input.Key(Ch('a'));
  Edit e{""};
  e.used = 4, e.code = 5, e.cursor = 6;
  const std::uint16_t before = ed.pc.machine->memory().Read16(0xB800, 0);
  ed.Run(e);
  EXPECT_EQ(e.used, 4);
  EXPECT_EQ(e.code, 5);
  EXPECT_EQ(e.cursor, 6);
  EXPECT_EQ(ed.pc.machine->keyboard().Count(), 0);  // no key was read or waited for
  EXPECT_EQ(ed.pc.machine->memory().Read16(0xB800, 0), before);
  EXPECT_EQ(ed.mouse().show_counter(), -1);  // hidden and shown again: as MouseInit left it
}

TEST(EditLine, MouseClicks) {
  // A left click inside the field moves the cursor and editing goes on.
  {
    Editor ed;
    ed.input.Do([&](pc::Machine&) { ed.mouse().MoveToCell(kRow, kCol + 2); });
    ed.input.Do([&](pc::Machine&) { ed.mouse().SetButton(0, true); });
    ed.input.Do([&](pc::Machine&) {});  // held over a few polls
    ed.input.Do([&](pc::Machine&) {});
    ed.input.Do([&](pc::Machine&) { ed.mouse().SetButton(0, false); });
    // The click put the cursor on offset 2, so the "x" overwrites the "c" and the cursor moves on
    // to offset 3.
    ed.input.Key(Ch('x'));
    ed.input.Key(kEsc);
    Edit e{"abcd"};
    ed.Run(e);
    EXPECT_EQ(e.code, 27);
    EXPECT_EQ(e.text, "abxd");
    EXPECT_EQ(e.cursor, kCol + 3);
    EXPECT_EQ(e.row, kRow);
    EXPECT_EQ(e.col, kCol);
  }
  struct Case {
    int button;
    int row, col;
    std::int16_t code;
  };
  // The second case clicks column kCol + 4, the first cell past a field of four characters, so it
  // counts as outside. The third shows that the right button ends the edit even inside the field.
  for (const Case& c : {Case{0, kRow + 1, kCol + 1, 1000}, Case{0, kRow, kCol + 4, 1000},
                        Case{1, kRow, kCol + 1, 1001}, Case{2, 1, 1, 1002}}) {
    Editor ed;
    ed.input.Do([&](pc::Machine&) { ed.mouse().MoveToCell(c.row, c.col); });
    ed.input.Do([&](pc::Machine&) { ed.mouse().SetButton(c.button, true); });
    Edit e{"abcd"};
    e.cursor = kCol + 2;
    ed.Run(e);
    EXPECT_EQ(e.code, c.code) << c.button << " " << c.row << "," << c.col;
    // On a mouse exit row and col return the clicked cell, while cursor keeps the editing
    // position. A caller that edits again must therefore set the field's position anew.
    EXPECT_EQ(e.row, c.row);
    EXPECT_EQ(e.col, c.col);
    EXPECT_EQ(e.cursor, kCol + 2);
    EXPECT_EQ(e.text, "abcd");
    EXPECT_EQ(ed.mouse().show_counter(), -1);  // as MouseInit left it
  }
  // Two buttons at once count as neither.
  Editor ed;
  ed.input.Do([&](pc::Machine&) {
    ed.mouse().MoveToCell(1, 1);
    ed.mouse().SetButton(0, true);
    ed.mouse().SetButton(1, true);
  });
  // An empty step gives the editor another poll with both buttons down before Enter arrives; had
  // the pair been taken for a click, the code would be 1000 or 1001 instead of 13.
  ed.input.Do([&](pc::Machine&) {});
  ed.input.Key(kEnter);
  Edit e{"ab"};
  ed.Run(e);
  EXPECT_EQ(e.code, 13);
}

}  // namespace
}  // namespace sys
