// The field editor (F2) and the help pages (F1) of the program menu.
#include <array>

#include "apps/menu/menu_help_pages.h"
#include "apps/menu/qv_tbx.h"
#include "lib/dialog/boxes.h"
#include "lib/dialog/console_text.h"
#include "lib/dialog/field_editor.h"
#include "lib/dialog/text_case.h"
#include "runtime/text.h"
#include "text/cp437.h"

namespace apps::menu {

using namespace text::literals;

namespace {

constexpr int kEditLines = 8;  // header, title, six command lines
constexpr int kEditColumn = 25;
constexpr std::array<int, kEditLines + 1> kLineRow = {0, 5, 7, 9, 10, 11, 12, 13, 14};
constexpr std::array<int, kEditLines + 1> kLineWidth = {0,  kHeaderWidth, 19, 19, 19,
                                                        19, 19,           19, 19};
// Down, Up, F9, F7, F8 leave a line without storing what was typed in it.
const std::string kExitKeys = "PHCAB";

// A line moved by F7 or F8 takes the width of its new place, so that no line is ever stored
// longer than its width (a header moved into the title line would run over the grid).
std::string FitLine(const std::string& text, int line) {
  const auto width = static_cast<std::int16_t>(kLineWidth[static_cast<std::size_t>(line)]);
  return dialog::PadRight(text, width).substr(0, static_cast<std::size_t>(width));
}

}  // namespace

// Works on a copy of the field, so Esc leaves page_data as it was, while F9 brings the copy back
// and saves. The page number must be that of the page held in page_data, since the whole page is
// written under it.
void QvTbx::EditMenuField(int row, int column, int page) {
  std::array<std::string, kEditLines + 1> lines;
  lines[1] = page_data.PageHeader;
  lines[2] = page_data.FieldTitles[row][column];
  for (int k = 1; k <= kCommandLines; ++k) lines[2 + k] = page_data.FieldCommands[row][column][k];

  auto& con = rt.console;
  con.Cls();
  dialog::DrawBox(tk, 5, 1, 70, 21, 11, 4, 0);
  dialog::PrintColoured(
      tk, 22, 5, 14, 0,
      std::string("[F7] Zeile Einfügen        [F8] Zeile Löschen         [F9] Speichern"_cp));
  tk.CurrentBoxColour = 1;
  tk.BoxColours[1] = 11;
  dialog::PrintColoured(tk, 3, 15, 7, 0,
                        std::string("Eingaben und Änderungen der Fensterinhalte"_cp));
  dialog::PrintColoured(tk, 5, 8, 14, 0, "Menueseite-Kopf: ");
  dialog::PrintColoured(tk, 7, 8, 14, 0, "Titel          : ");
  for (int k = 1; k <= kCommandLines; ++k) {
    const std::string label = k == 1 ? "DOS-Befehl" : "          ";
    dialog::PrintColoured(tk, static_cast<std::int16_t>(8 + k), 8, 14, 0,
                          label + " " + std::to_string(k) + " " + "  : ");
  }
  // Prints over the old text without clearing the row, so a line that has become shorter must be
  // padded before it is shown again.
  auto show = [&](int line) {
    dialog::PrintColoured(tk, static_cast<std::int16_t>(kLineRow[static_cast<std::size_t>(line)]),
                          kEditColumn, 11, 0, lines[static_cast<std::size_t>(line)]);
  };
  for (int i = 1; i <= kEditLines; ++i) show(i);

  int current = 1;
  for (;;) {
    const auto at = static_cast<std::size_t>(current);
    const auto width = static_cast<std::int16_t>(kLineWidth[at]);
    std::string text = runtime::Left(lines[at], width);
    std::string result;
    dialog::EditField(tk, text, kEditColumn, static_cast<std::int16_t>(kLineRow[at]), width,
                      tk.FieldCharSet, kExitKeys, result);
    if (result == "\x1b") return;
    // F9 leaves before text is copied back into lines, so the current line is saved as it stood
    // when this pass began.
    if (result == "C") break;
    lines[at] = dialog::PadRight(text, width);
    show(current);

    // A mouse position on an edit row decides the next line, and the key is then not looked at.
    // Between the rows, as on row 6 or 8, hit stays 0 and the key counts.
    if (tk.MouseAvailable == 1 && tk.MousePosition.col >= kEditColumn &&
        tk.MousePosition.col <= 60) {
      int hit = 0;
      for (int i = 1; i <= kEditLines; ++i) {
        if (tk.MousePosition.row == kLineRow[static_cast<std::size_t>(i)]) hit = i;
      }
      if (hit != 0) {
        current = hit;
        continue;
      }
    }
    if (result == "\r" || result == "P") {
      current = current == kEditLines ? 1 : current + 1;
    } else if (result == "H") {
      current = current == 1 ? kEditLines : current - 1;
    } else if (result == "A") {
      for (int i = kEditLines; i > current; --i) {
        lines[static_cast<std::size_t>(i)] = FitLine(lines[static_cast<std::size_t>(i - 1)], i);
        show(i);
      }
      lines[at] = std::string(kFieldWidth, ' ');
    } else if (result == "B") {
      for (int i = current; i < kEditLines; ++i) {
        lines[static_cast<std::size_t>(i)] = FitLine(lines[static_cast<std::size_t>(i + 1)], i);
      }
      lines[kEditLines] = std::string(kFieldWidth, ' ');
      for (int i = current; i <= kEditLines; ++i) show(i);
    }
  }

  page_data.PageHeader = runtime::Left(lines[1], kHeaderWidth);
  page_data.FieldTitles[row][column] = runtime::Left(lines[2], kFieldWidth);
  for (int k = 1; k <= kCommandLines; ++k) {
    page_data.FieldCommands[row][column][k] =
        runtime::Left(lines[static_cast<std::size_t>(2 + k)], kFieldWidth);
  }
  SaveMenuPage(rt, page, page_data);
}

void QvTbx::ShowMenuHelp() {
  auto& con = rt.console;
  const std::string footer = std::string(" Weiterblättern mit <"_cp) + '\x19' +
                             std::string(">  -  Zurückblättern mit <"_cp) + '\x18' +
                             ">   -   Ende mit <Esc> ";
  int page = 1;
  for (;;) {
    con.Color(11, 0);
    con.Cls();
    dialog::PrintColoured(tk, 2, 13, 0, 11,
                          std::string(" Das QV- Menue- System   %    Eine kleine Einführung "_cp));
    dialog::PrintColoured(tk, 2, 74, 11, 0, " " + std::to_string(page) + " / 3");
    con.Locate(4, 1);
    // The longest page has 20 lines and so fills rows 4 to 23; one more would run into the footer
    // on row 24.
    for (const auto& line : MenuHelpPages()[static_cast<std::size_t>(page)]) con.PrintLine(line);
    dialog::PrintColoured(tk, 24, 3, 0, 11, footer);
    con.Color(11, 0);
    for (;;) {
      const std::string key = con.KeyText();
      if (key == "\x1b") return;
      // Cursor keys arrive as two characters, the second being the scan code (80 Down, 72 Up). No
      // key, a plain key, or a step past the first or last page keeps waiting without a redraw.
      if (key.size() != 2) continue;
      const int scan = static_cast<unsigned char>(key[1]);
      if (scan == 80 && page < kHelpPages) {
        ++page;
        break;
      }
      if (scan == 72 && page > 1) {
        --page;
        break;
      }
    }
  }
}

}  // namespace apps::menu
