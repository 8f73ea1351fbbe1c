// The file chooser: the matching files of the current directory, the way up, the
// subdirectories and the other drives in one list. Moving through it changes DOS's current
// drive and directory, which is where the output is written too. Also the output-name dialog.
#include "apps/converter/file_chooser.h"

#include <algorithm>

#include "apps/converter/morvkonv.h"
#include "lib/dialog/display_setup.h"
#include "lib/dialog/input_dialog.h"
#include "lib/dialog/key_readers.h"
#include "lib/dialog/message_box.h"
#include "lib/dialog/text_case.h"
#include "lib/system/dos_call.h"
#include "lib/system/files.h"
#include "lib/system/system_helpers.h"
#include "text/cp437.h"

namespace apps::converter {

using namespace text::literals;

namespace {
constexpr std::size_t kEntry = 12;
constexpr std::size_t kFileListLine = 37;

std::string Pad(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string TrimRight(std::string s) {
  const auto end = s.find_last_not_of(' ');
  s.erase(end == std::string::npos ? 0 : end + 1);
  return s;
}

std::string Trim(const std::string& s) {
  const auto from = s.find_first_not_of(' ');
  return from == std::string::npos ? "" : TrimRight(s.substr(from));
}

std::string SortKey(const std::string& entry, int extension_first) {
  if (extension_first != 1) return Pad(entry, kEntry).substr(0, kEntry);
  const auto dot = entry.find('.');
  // Three blanks stand for the missing extension, so such entries sort ahead of those with one;
  // "haus.pie" has the key "piehaus".
  if (dot == std::string::npos) return "   " + entry;
  return Pad(entry.substr(dot + 1, 3), 3) + entry.substr(0, dot);
}

// The pattern of a search path: after its last "\" or ":", trailing blanks removed.
std::string PatternOf(const std::string& path_spec) {
  const auto cut = path_spec.find_last_of("\\:");
  std::string pattern = TrimRight(cut == std::string::npos ? path_spec : path_spec.substr(cut + 1));
  return pattern.empty() ? "*.*" : pattern;
}
}  // namespace

// Shell sort: the gap is halved down to 1, so nine entries take gaps 4, 2 and 1. For each gap, the
// entries lying gap apart form a chain that is put in order by insertion. An empty or one-entry
// range returns at the first halving.
void SortNames(std::vector<std::string>& list, int extension_first, int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(list.size()) - 1);
  int gap = last - first + 1;
  for (;;) {
    gap /= 2;
    if (gap < 1) return;
    for (int s = first; s < first + gap; ++s) {
      for (int j = s; j <= last - gap; j += gap) {
        // Taking the entry out leaves a hole, into which entries with keys not below its own move
        // up by gap. k can run below s, even below 0, so it is signed and tested before it indexes
        // the list.
        std::string entry = std::move(list[static_cast<std::size_t>(j + gap)]);
        const std::string key = SortKey(entry, extension_first);
        int k = j;
        while (k >= s && SortKey(list[static_cast<std::size_t>(k)], extension_first) >= key) {
          list[static_cast<std::size_t>(k + gap)] = std::move(list[static_cast<std::size_t>(k)]);
          k -= gap;
        }
        list[static_cast<std::size_t>(k + gap)] = std::move(entry);
      }
    }
  }
}

// The order of the list is a contract with ChooseFile, which tells the kinds apart by position:
// place 0 empty, then files, "..", subdirectories, drives and the way back. The counts give the
// borders; ".." counts as a directory.
std::vector<std::string> Morvkonv::BuildChooserList(const std::string& extension, int& file_entries,
                                                    int& dir_entries, int& drive_entries) {
  std::vector<std::string> list = {""};
  const std::string dir = sys::GetDir(lib, "");
  // A directory that cannot be read (a drive not ready) offers no way up either.
  const bool root = dir.empty() || dir == "\\";

  const std::string file_spec = "*." + extension;
  const std::int16_t files = sys::FileCount(lib, file_spec);
  std::vector<std::string> lines(static_cast<std::size_t>(std::max<int>(files, 0)) + 1,
                                 std::string(kFileListLine, ' '));
  // Place 0 carries the search pattern into the call; names are read back from place 1 on, which
  // is why the sort starts at 1.
  lines[0] = file_spec;
  if (files > 0) sys::ReadFileList(lib, lines);
  for (std::size_t i = 1; i < lines.size(); ++i) lines[i] = dialog::LowerCase(lines[i]);
  SortNames(lines, 0, 1, files);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string name = lines[i].substr(0, 13);
    name = TrimRight(name.substr(0, name.find('.')));
    // Four characters of prefix and a DOS name of up to eight fill the 12 of an entry exactly;
    // ChooseFile cuts the prefix off again.
    if (extension == "pie") name = ("ZG: " + name).substr(0, kEntry);
    list.push_back(Pad(name, kEntry));
  }
  file_entries = files;

  dir_entries = 0;
  if (!root) {
    list.push_back(Pad("..", kEntry));
    ++dir_entries;
  }
  // The root and an unreadable directory both search "\*.*"; prefixing the root's own "\" would
  // double the backslash.
  const std::int16_t dirs = sys::DirCount(lib, (root ? "" : dir) + "\\*.*");
  std::vector<std::string> names(static_cast<std::size_t>(std::max<int>(dirs, 0)) + 1,
                                 std::string(kEntry, ' '));
  names[0] = (root ? "" : dir) + "\\*.*";
  if (dirs > 0) sys::ReadDirNames(lib, names);
  SortNames(names, 0, 1, dirs);
  for (std::size_t i = 1; i < names.size(); ++i) list.push_back(Pad(names[i], kEntry));
  dir_entries += std::max<int>(dirs, 0);

  drive_entries = 0;
  const std::int16_t current = sys::GetDrive(lib);
  const std::int16_t highest = sys::LastDrive(lib);
  for (int letter = 'A'; letter <= highest; ++letter) {
    if (letter == current) continue;
    // ChooseFile reads the letter back from index 2 of "[-D-]", so this layout has to stay.
    list.push_back(Pad("[-" + std::string(1, static_cast<char>(letter)) + "-]", kEntry));
    ++drive_entries;
  }
  list.push_back(Pad(std::string("-  Zurück -"_cp), kEntry));
  return list;
}

// Each pass applies path_spec to DOS's drive and directory, rebuilds it from what DOS then
// reports, and shows the list. Choosing a directory or drive only writes a new path_spec for the
// next pass. name and chosen = 1 are set for a file alone.
void Morvkonv::ChooseFile(std::string& name, const std::string& extension, std::int16_t& chosen) {
  auto& con = rt.console;
  chosen = 0;
  std::string path_spec;
  for (;;) {
    // Drive and directory that the search path names.
    if (path_spec.find(':') != std::string::npos)
      sys::SetDrive(lib, dialog::UpperCase(path_spec.substr(0, 2)));
    const std::string drive_part = std::string(1, static_cast<char>(sys::GetDrive(lib))) + ":";
    const auto colon = path_spec.find(':');
    const std::size_t from = colon == std::string::npos ? 0 : colon + 1;
    const auto last_slash = path_spec.rfind('\\');
    std::string part;
    // The backslash is kept at first so that a root path gives "\" and not an empty part;
    // "DATA\*.*" gives "DATA\" and then "DATA". "D:*.*" names no directory, so none is changed.
    if (last_slash != std::string::npos && last_slash >= from) {
      part = dialog::UpperCase(path_spec.substr(from, last_slash - from + 1));
    }
    if (part.size() > 1 && part.back() == '\\') part.pop_back();
    if (path_spec.find("..") != std::string::npos && part != "\\") {
      sys::ChangeDir(lib, "..");
      part.clear();
    } else if (!part.empty() && part != sys::GetDir(lib, "")) {
      sys::ChangeDir(lib, part);
    }
    if (sys::DosError(lib) != 0) {
      while (!con.KeyText().empty()) {
      }
      con.Locate(15, 10);
      con.Print(part + " Fehler!  ");
      std::string key;
      std::int16_t ext = 0;
      dialog::WaitKey(tk, key, ext);
    }
    const std::string pattern = PatternOf(path_spec);
    std::string dir = sys::GetDir(lib, "");
    // The root is already "\"; emptied, it joins to "C:\*.*" without a second backslash.
    if (dir == "\\") dir.clear();
    path_spec = drive_part + dir + "\\" + pattern;

    int files = 0, dirs = 0, drives = 0;
    const std::vector<std::string> list = BuildChooserList(extension, files, dirs, drives);
    const auto count = static_cast<std::int16_t>(list.size() - 1);

    dialog::PaintBackground(tk, 7, 24);
    con.Locate(7, 3);
    con.Color(BoxColour(), 0);
    con.Print("Derzeitiger Pfad : ");
    con.Color(0, BoxColour());
    con.Print(path_spec);
    con.Color(BoxColour(), 0);

    const auto rows = static_cast<std::int16_t>(std::min<int>(9, count));
    std::int16_t sel = 1, row = 0;
    SelectFromListWithHelp(10, 6, 26, rows, rows, count, 1, 12,
                           extension == "pie" ? " Morv-Bild Laden! " : " Morv-Datei Laden! ", sel,
                           BoxColour(), list, row, 1, 1);
    const std::string entry =
        sel >= 1 && sel <= count ? list[static_cast<std::size_t>(sel)] : std::string();
    if (sel < 1 || sel >= count) {
      dialog::PaintBackground(tk, 2, 24);
      return;
    }
    if (sel <= files) {
      // The name goes out without extension: "ZG: haus" becomes "haus".
      name = TrimRight(extension == "pie" ? entry.substr(4) : entry);
      chosen = 1;
      return;
    }
    // With 3 files and 2 directories, places 4 and 5 are directories, and 6 up to count - 1 are
    // drives.
    if (sel > files + dirs) {
      const std::string drive(1, entry[2]);
      if (DriveReadyOrGiveUp(drive)) {
        path_spec = drive + ":" + pattern;
      } else {
        // An empty path makes the next pass take drive and directory as DOS has them.
        path_spec.clear();
      }
      continue;
    }
    // Relative to the current directory. The padding must go first; ".." becomes "..\*.*", which
    // the next pass answers with a change to the parent.
    path_spec = Trim(entry) + "\\" + pattern;
  }
}

// Asks again after each key until the drive is ready. Esc gives up with false but still selects
// the drive, so false does not mean that DOS's drive was left alone.
bool Morvkonv::DriveReadyOrGiveUp(const std::string& drive) {
  while (sys::DriveReady(lib, drive) == 0) {
    tk.MessageLines[1] = "   !!!   Fehler  !!!   Bitte   ";
    tk.MessageLines[2] = " beheben und irgendeine Taste  ";
    tk.MessageLines[3] = std::string(" oder  [Esc] -Taste drücken !  "_cp);
    std::string key;
    auto attr = static_cast<std::int16_t>(tk.ColourTable[4] * 16);
    dialog::MessageBox(tk, 3, key, attr);
    if (key == "\x1b") {
      sys::SetDrive(lib, drive);
      return false;
    }
  }
  return true;
}

// name is both the proposal and the result, and it can come back edited even when the answer is
// false, so a caller that still needs the old name passes a copy.
bool Morvkonv::AskOutputName(std::string& name, const std::string& extension) {
  tk.MessageLines[0] = std::string("Abbrechen [ESC] oder Bestätigen [Enter]"_cp);
  for (;;) {
    std::string result;
    dialog::InputDialog(tk, 1, "Unter welchem Namen speichern?", name, 8,
                        "yxcvbnm-asdfghjklqwertzuiop1234567890YXCVBNMASDFGHJKLQWERTZUIOP ",
                        "\x1b\r", result, tk.BoxColours[1]);
    if (result == "\x1b") return false;
    name = name.substr(0, 8);
    name = name.substr(0, name.find('.'));
    // DOS ignores blanks at the end of a name but takes no file name with a blank inside
    // (nor one of blanks only): such a name is asked for again.
    const std::size_t used = name.find_last_not_of(' ');
    // Passes when the first blank, if there is one, lies after the last other character: "AB  "
    // has used 1 and its first blank at 2; "A B" has 2 and 1 and is refused.
    if (used != std::string::npos && name.find(' ') > used) break;
    tk.MessageLines[1] = std::string(" Der Name darf keine Leerzeichen"_cp);
    tk.MessageLines[2] = std::string(" enthalten. Bitte neu eingeben!"_cp);
    tk.MessageLines[3] = std::string(" Weiter mit beliebiger Taste!"_cp);
    std::string key;
    auto attr = static_cast<std::int16_t>(tk.ColourTable[4] * 16);
    dialog::MessageBox(tk, 3, key, attr);
  }
  // Looked up in DOS's current directory, where the output goes; only Esc keeps the old file,
  // another key lets the caller write over it.
  if (sys::FileExists(lib, name + extension) != 0) {
    tk.MessageLines[1] = " Achtung: Datei existiert bereits!";
    tk.MessageLines[2] = " Nicht Speichern mit Taste:  'Esc'";
    tk.MessageLines[3] = " Weiter mit beliebiger Taste!";
    std::string key;
    auto attr = static_cast<std::int16_t>(tk.ColourTable[4] * 16);
    dialog::MessageBox(tk, 3, key, attr);
    if (key == "\x1b") return false;
  }
  return true;
}

}  // namespace apps::converter
