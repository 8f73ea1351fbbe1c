// morvkonv end to end: plane graphics and value files made here in the measurement programs'
// formats, converted through the menus, the PCX pictures read back with netpbm's pcxtoppm and
// the tables compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "apps/converter/colour_translation.h"
#include "apps/tests/program_session.h"
#include "lib/system/graphics.h"
#include "lib/system/library.h"
#include "lib/system/system_helpers.h"
#include "pc/bios_data.h"
#include "pc/machine.h"
#include "pc/mouse/mouse_driver.h"
#include "text/cp437.h"

namespace {

namespace fs = std::filesystem;
using apps::testing::ProgramRun;
using apps::testing::RunOptions;

constexpr int kWidth = 640, kHeight = 350;

// A folder for drive C:, removed afterwards.
class DriveFolder {
 public:
  DriveFolder() {
    static int serial = 0;
    path_ = fs::temp_directory_path() /
            ("morvkonv_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::create_directories(path_);
  }
  ~DriveFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    fs::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& name) const { return fs::exists(path_ / name); }

 private:
  fs::path path_;
};

using Picture = std::vector<std::uint8_t>;  // colour numbers, row by row

Picture MakePicture(const std::function<int(int, int)>& colour) {
  Picture p(static_cast<std::size_t>(kWidth * kHeight));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      p[static_cast<std::size_t>(y * kWidth + x)] = colour(x, y) & 15;
  }
  return p;
}

// The four plane files of a picture: 0xFD, segment, offset, count, then 80 bytes a row.
void WritePlaneGraphic(const DriveFolder& drive, const std::string& name, const Picture& picture,
                       std::size_t cut_grn = 0) {
  static const char* kExtensions[4] = {".PIE", ".GRN", ".RED", ".INT"};
  for (int plane = 0; plane < 4; ++plane) {
    std::string data(28000, '\0');
    for (int i = 0; i < kWidth * kHeight; ++i) {
      if (picture[static_cast<std::size_t>(i)] & (1 << plane)) {
        data[static_cast<std::size_t>(i / 8)] |= static_cast<char>(0x80 >> (i % 8));
      }
    }
    std::string file = std::string("\xFD\x00\xA0\x00\x00\x60\x6D", 7) + data;
    if (plane == 1 && cut_grn != 0) file.resize(file.size() - cut_grn);
    drive.Write(name + kExtensions[plane], file);
  }
}

// pcxtoppm's reading of a PCX file: the RGB triples, row by row; empty when it fails.
std::vector<std::array<std::uint8_t, 3>> ReadPcx(const fs::path& file, int& width, int& height) {
  const std::string command = "pcxtoppm '" + file.string() + "' 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::vector<std::array<std::uint8_t, 3>> pixels;
  if (pipe == nullptr) return pixels;
  int maxval = 0;
  if (std::fscanf(pipe, "P6 %d %d %d", &width, &height, &maxval) == 3 && maxval == 255) {
    std::fgetc(pipe);
    pixels.resize(static_cast<std::size_t>(width * height));
    const std::size_t got = std::fread(pixels.data(), 3, pixels.size(), pipe);
    if (got != pixels.size()) pixels.clear();
  }
  ::pclose(pipe);
  return pixels;
}

// The colours a 16-colour PCX of this system carries in its header.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kPcxColours = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x00, 0x00, 0xFF},
    {0x00, 0xFF, 0x00},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00},
    {0xFF, 0x00, 0xFF},
    {0xFF, 0xFF, 0x00},
    {0xFF, 0xFF, 0xFF},
}};

// Counts the pixels of the PCX file that differ from `expected`.
int PixelsDiffering(const fs::path& file, const Picture& expected) {
  int width = 0, height = 0;
  const auto pixels = ReadPcx(file, width, height);
  if (width != kWidth || height != kHeight || pixels.empty()) return -1;
  int differing = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != kPcxColours[expected[i]]) ++differing;
  }
  return differing;
}

RunOptions OnDrive(const DriveFolder& drive, const std::string& cd = "C:\\") {
  RunOptions options;
  options.settings = {{"drive.C", drive.path().string()}, {"cd", cd}};
  return options;
}

ProgramRun RunConverter(const std::string& keys, const RunOptions& options) {
  return apps::testing::RunProgram("morvkonv", keys, options);
}

// A value file: 16 header items, then the pairs, one item a line.
std::string ValueFile(const std::string& x_decimals, const std::string& y_decimals,
                      const std::vector<std::string>& numbers) {
  std::string text;
  for (const char* item : {"Zeit", "in s", "Spannung", "in V", "x5", "x6", "x7", "x8", "x9", "x10",
                           "Messung", "vom 1.3.94", "Kondensator", "Entladung"}) {
    text += std::string(item) + "\r\n";
  }
  text += x_decimals + "\r\n" + y_decimals + "\r\n";
  for (const auto& n : numbers) text += n + "\r\n";
  return text;
}

const std::string kHead =
    "   \tMessung\tvom 1.3.94\r\n"
    "   \tKondensator\tEntladung\r\n"
    "Nr.\tZeit\tSpannung\r\n"
    "   \tin s\tin V\r\n";

// Main menu: action 2, "Spannung", the first file, the proposed name.
const std::string kValueFileToTable = "{Down}{Enter}{Home}{Enter}{Enter}{Enter}";
// Main menu: action 1, the first file, the proposed name.
const std::string kGraphicToPcx = "{Enter}{Enter}{Enter}";
const std::string kEnd = "{Esc}j";

TEST(Morvkonv, MainMenuAndExitQuestion) {
  DriveFolder drive;
  const ProgramRun menu = RunConverter("", OnDrive(drive));
  EXPECT_EQ(menu.At(3, 5, 67),
            "Bildomat - Umwandlung von MORV-Graphiken in PCX-Dateien für WinWord");
  EXPECT_EQ(menu.At(8, 24, 18), " Bitte wählen Sie ");
  EXPECT_EQ(menu.At(13, 24, 29), " MORV-Graphik ->   PCX-Bild  ");
  EXPECT_EQ(menu.Attr(13, 24), "02");  // the marked entry: green on black in colour
  EXPECT_EQ(menu.At(16, 24, 29), " zum Inhaltsverzeichnis      ");

  // Esc asks; "n", Esc or any other confirmed answer stays; "J" and a click on "[ j ]" end.
  const ProgramRun asked = RunConverter("{Esc}", OnDrive(drive));
  EXPECT_EQ(asked.At(13, 26, 25), "Sind Sie sicher (j/n/s) ?");
  EXPECT_EQ(asked.At(15, 26, 17), " Zum Inhalt [ j ]");
  for (const std::string keys : {"{Esc}n", "{Esc}{Esc}", "{Esc}{Enter}"}) {
    const ProgramRun stayed = RunConverter(keys, OnDrive(drive));
    EXPECT_EQ(stayed.result.end_reason, menu.result.end_reason) << keys;
    // Back in the menu with the exit entry marked.
    EXPECT_EQ(stayed.At(16, 24, 29), " zum Inhaltsverzeichnis      ") << keys;
    EXPECT_EQ(stayed.Attr(16, 24), "02") << keys;
    EXPECT_EQ(stayed.Attr(13, 24), "20") << keys;
  }
  for (const std::string keys : {"{Esc}J", "{Esc}j", "{Esc}{click left 15,39}"}) {
    const ProgramRun ended = RunConverter(keys, OnDrive(drive));
    EXPECT_EQ(ended.result.exit_status, 0) << keys;
    EXPECT_EQ(ended.Row(1), "") << keys;  // cleared in 7 on 0
    EXPECT_EQ(ended.Attr(1, 1), "07") << keys;
  }
}

TEST(Morvkonv, RestartKeepsTheScreenAndStartsAfresh) {
  DriveFolder drive;
  // "S" restarts: the menu comes back on its first entry, not on the exit entry.
  const ProgramRun restarted = RunConverter("{Esc}S", OnDrive(drive));
  EXPECT_EQ(restarted.Attr(13, 24), "02");
  EXPECT_EQ(restarted.Attr(16, 24), "20");
}

TEST(Morvkonv, F1ShowsTheListHelpAndRestoresTheList) {
  DriveFolder drive;
  const ProgramRun menu = RunConverter("", OnDrive(drive));
  const ProgramRun help = RunConverter("{F1}", OnDrive(drive));
  EXPECT_EQ(help.At(4, 11, 55), "   Bedienungshinweise zum einfachen Aussuch - System   ");
  EXPECT_EQ(help.At(13, 8, 67),
            "   1.Gedrückt-Halten der linken M-Taste auf den Feldern '\u2191' bzw.'\u2193'");
  EXPECT_EQ(help.At(15, 8, 20), "   3.Klicken auf '\u2666'");
  const ProgramRun back = RunConverter("{F1}x", OnDrive(drive));
  EXPECT_EQ(back.result.screen, menu.result.screen);
  EXPECT_EQ(back.result.attrs, menu.result.attrs);
}

TEST(Morvkonv, DisplayMailboxFollowsTheColourChoice) {
  struct Case {
    const char* adapter;
    std::uint16_t before, after;
  };
  // 0x0505 at a colour start means monochrome, so it stays.
  const Case cases[] = {{"vga-mono", 0x0202, 0x0303}, {"vga-mono", 0x0404, 0x0505},
                        {"vga", 0x0202, 0x0202},      {"vga", 0x0000, 0x0000},
                        {"vga", 0x0303, 0x0303},      {"vga", 0x0505, 0x0505}};
  for (const Case& c : cases) {
    DriveFolder drive;
    RunOptions options = OnDrive(drive);
    options.settings.emplace_back("adapter", c.adapter);
    options.before = [&](pc::Machine& m) {
      m.memory().Write16(pc::bda::kSegment, pc::bda::kDisplayMailbox, c.before);
    };
    std::uint16_t after = 0xFFFF;
    options.after = [&](pc::Machine& m) {
      after = m.memory().Read16(pc::bda::kSegment, pc::bda::kDisplayMailbox);
    };
    const ProgramRun run = RunConverter("", options);
    EXPECT_EQ(after, c.after) << c.adapter << " " << c.before;
    // The marked menu entry: reverse video in monochrome, the green box colour in colour.
    const bool mono = c.after == 0x0303 || c.after == 0x0505;
    EXPECT_EQ(run.Attr(13, 24), mono ? "70" : "02") << c.adapter << " " << c.before;
  }
}

TEST(Morvkonv, HerculesWithoutItsDriverEndsAtOnce) {
  DriveFolder drive;
  RunOptions options = OnDrive(drive);
  options.settings.emplace_back("adapter", "hercules");
  options.settings.emplace_back("hercules_driver", "0");
  const ProgramRun waiting = RunConverter("", options);
  EXPECT_TRUE(waiting.Contains("Press any key to end.")) << waiting.result.screen;
  const ProgramRun ended = RunConverter("x", options);
  EXPECT_EQ(ended.result.exit_status, 0);
  EXPECT_EQ(ended.result.end_reason, "program ended");
}

TEST(Morvkonv, GraphicBecomesAPcxWithTheStartTranslation) {
  DriveFolder drive;
  // Every colour in bands; with the start table 6, 12 and 14 become 0, 0 and 2 become 15, and a
  // translated colour is not translated again (6 -> 0 stays 0).
  const Picture picture = MakePicture([](int x, int y) { return x / 40 + y / 22; });
  WritePlaneGraphic(drive, "MESS1", picture);
  const ProgramRun run = RunConverter(kGraphicToPcx + "{Enter}" + kEnd, OnDrive(drive));
  EXPECT_EQ(run.result.exit_status, 0);
  ASSERT_TRUE(drive.Exists("MESS1.PCX"));
  const auto table = apps::converter::StartColourTranslation();
  Picture expected = picture;
  for (auto& c : expected)
    c = static_cast<std::uint8_t>(apps::converter::TranslateColour(table, c));
  EXPECT_EQ(expected[6 * 40], 0);
  EXPECT_EQ(PixelsDiffering(drive.path() / "MESS1.PCX", expected), 0);
}

TEST(Morvkonv, ConvertedPictureFileAndViewer) {
  DriveFolder drive;
  // One yellow pixel at (0, 0) on black: the file is known to the byte.
  WritePlaneGraphic(drive, "MESS1", MakePicture([](int x, int y) { return x + y == 0 ? 14 : 0; }));
  RunOptions options = OnDrive(drive);
  std::array<int, 16> palette{};
  options.after = [&](pc::Machine& m) {
    for (std::size_t i = 0; i < 16; ++i) palette[i] = m.video().palette()[i];
  };
  const ProgramRun viewing = RunConverter(kGraphicToPcx, options);  // the picture waits for a key
  EXPECT_EQ(viewing.final_mode, 0x10);
  EXPECT_EQ(palette, (std::array<int, 16>{0, 1, 2, 3, 4, 5, 20, 7, 56, 9, 18, 27, 36, 45, 54, 63}));

  const std::string file = drive.Read("MESS1.PCX");
  ASSERT_EQ(file.size(), 5732u);
  EXPECT_EQ(file.substr(0, 16),
            std::string("\x0A\x05\x01\x01\0\0\0\0\x7F\x02\x5D\x01\x80\x02\x5E\x01", 16));
  // Every plane of row 0 starts with the black pixel; the next row is white throughout.
  std::string rows;
  for (int plane = 0; plane < 4; ++plane) rows += std::string("\x7F\xFF\xFF\xD0\xFF", 5);
  rows += std::string("\xFF\xFF\xD1\xFF", 4);
  EXPECT_EQ(file.substr(128, rows.size()), rows);
  // Once the warning is passed, an existing picture is overwritten; Esc there keeps it.
  drive.Write("MESS1.PCX", "old");
  RunConverter(kGraphicToPcx + "{Esc}", OnDrive(drive));
  EXPECT_EQ(drive.Read("MESS1.PCX"), "old");
  RunConverter(kGraphicToPcx + "x{Enter}" + kEnd, OnDrive(drive));
  EXPECT_EQ(drive.Read("MESS1.PCX").size(), 5732u);
}

// The video modes a run set, in order, from its log.
std::string ModesSet(const ProgramRun& run) {
  std::string modes;
  std::istringstream log(run.result.log);
  std::string word;
  while (log >> word) {
    if (word != "mode") continue;
    log >> word;
    if (modes.empty() || modes.substr(modes.size() - word.size()) != word) modes += " " + word;
  }
  return modes;
}

TEST(Morvkonv, AdapterDecidesTheGraphicsScreens) {
  struct Case {
    const char* adapter;
    int exit_status;
    const char* modes;  // repeats of one mode counted once
  };
  // A VGA with a monochrome display starts in 640x480 two colours and uses the colour code from
  // then on; screens the adapter lacks end the program, with its message on the text screen.
  const Case cases[] = {
      {"vga", 0, " 0x03 0x12 0x10 0x03 0x12 0x10 0x03"},
      {"vga-mono", 0, " 0x07 0x11 0x10 0x07 0x12 0x10 0x07"},
      {"ega", 0, " 0x03 0x10 0x03 0x10 0x03"},
      {"ega-mono", 3, " 0x07 0x0F 0x07"},
      {"cga", 3, " 0x03"},
      {"mda", 3, " 0x07"},
      {"hercules", 3, " 0x07"},
      {"mcga", 3, " 0x03"},
  };
  for (const Case& c : cases) {
    DriveFolder drive;
    WritePlaneGraphic(drive, "MESS1", MakePicture([](int x, int) { return x / 40; }));
    RunOptions options = OnDrive(drive);
    options.settings.emplace_back("adapter", c.adapter);
    const ProgramRun run =
        RunConverter(kGraphicToPcx + "x" + kGraphicToPcx + "{Enter}x" + kEnd, options);
    EXPECT_EQ(run.result.exit_status, c.exit_status) << c.adapter;
    EXPECT_EQ(ModesSet(run), c.modes) << c.adapter;
    EXPECT_EQ(drive.Exists("MESS1.PCX"), c.exit_status == 0) << c.adapter;
    if (c.exit_status != 0) {
      EXPECT_NE(run.result.log.find("error 5 "), std::string::npos) << c.adapter;
      EXPECT_NE(run.result.screen.find("Laufzeitfehler 5:"), std::string::npos) << c.adapter;
    }
  }
}

TEST(Morvkonv, PointerIsShownAgainAfterTheGraphics) {
  DriveFolder drive;
  WritePlaneGraphic(drive, "MESS1", MakePicture([](int, int) { return 3; }));
  // In the menu after a conversion, after a scan, and after the colour list.
  for (const std::string& keys :
       {kGraphicToPcx + "x", std::string("{Down}{Down}{Enter}j{Enter}{Esc}"),
        std::string("{Down}{Down}{Enter}n{Esc}")}) {
    RunOptions options = OnDrive(drive);
    int counter = -9;
    options.after = [&](pc::Machine& m) { counter = pc::MouseDriver::Of(m)->show_counter(); };
    RunConverter(keys, options);
    EXPECT_EQ(counter, 0) << keys;
    fs::remove(drive.path() / "MESS1.PCX");
  }
}

TEST(Morvkonv, ColourListEditsTheTranslation) {
  DriveFolder drive;
  // Item 3, no scan: the start table.
  const ProgramRun list = RunConverter("{Down}{Down}{Enter}n", OnDrive(drive));
  const char* rows[] = {"braun       --> schwarz    ", "hellrot     --> schwarz    ",
                        "gelb        --> schwarz    ", "schwarz     --> hellweiß   ",
                        "grün        --> hellweiß   ", "    zurück                 "};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list.At(12 + i, 5, 27), rows[i]) << i;
  // Pair 1 gets target 15; "zurück" in the target list keeps a pair as it was.
  const ProgramRun edited = RunConverter(
      "{Down}{Down}{Enter}n{Enter}{End}{Up}{Enter}{Down}{Enter}{End}{Enter}", OnDrive(drive));
  EXPECT_EQ(edited.At(12, 5, 27), "braun       --> hellweiß   ");
  EXPECT_EQ(edited.At(13, 5, 27), "hellrot     --> schwarz    ");
}

TEST(Morvkonv, ScanTakesTheSourcesInTheOrderTheyAppear) {
  DriveFolder drive;
  // Colours 1, 15, 0 in reading order: sources 1, 15, 0 keep the old targets 0, 0, 0.
  const Picture picture = MakePicture([](int x, int y) {
    return y == 0 && x == 0 ? 1 : y < 100 ? 15 : 0;
  });
  WritePlaneGraphic(drive, "BILD", picture);
  const std::string scan = "{Down}{Down}{Enter}xj{Enter}";
  const ProgramRun scanned = RunConverter(scan, OnDrive(drive));
  EXPECT_EQ(scanned.At(12, 5, 27), "blau        --> schwarz    ");
  EXPECT_EQ(scanned.At(13, 5, 27), "hellweiß    --> schwarz    ");
  EXPECT_EQ(scanned.At(14, 5, 27), "schwarz     --> schwarz    ");
  EXPECT_EQ(scanned.At(15, 5, 13), "    zurück   ");
  // Converted with that table, every pixel is black.
  const ProgramRun converted = RunConverter(
      scan + "{Esc}" + "{Up}{Up}{Enter}" + kGraphicToPcx + "{Enter}" + kEnd, OnDrive(drive));
  EXPECT_EQ(converted.result.exit_status, 0);
  EXPECT_EQ(PixelsDiffering(drive.path() / "BILD.PCX", Picture(picture.size(), 0)), 0);

  // A picture of one colour gives one pair.
  WritePlaneGraphic(drive, "BILD", MakePicture([](int, int) { return 9; }));
  const ProgramRun one = RunConverter(scan, OnDrive(drive));
  EXPECT_EQ(one.At(12, 5, 27), "hellblau    --> schwarz    ");
  EXPECT_EQ(one.At(13, 5, 13), "    zurück   ");
}

TEST(Morvkonv, FileChooserWalksDirectoriesAndWritesWhereItEnds) {
  DriveFolder drive;
  const Picture black = MakePicture([](int, int) { return 0; });
  WritePlaneGraphic(drive, "DATA/MESS1", black);
  drive.Write("DATA/A.PIE", "");
  WritePlaneGraphic(drive, "DATA/SUB/TIEF", black);
  const ProgramRun list = RunConverter("{Enter}", OnDrive(drive, "C:\\DATA"));
  EXPECT_EQ(list.At(7, 3, 30), "Derzeitiger Pfad : C:\\DATA\\*.*");
  const char* entries[] = {"ZG: a", "ZG: mess1", "..", "SUB", "[-A-]", "[-B-]", "-  Zurück -"};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(list.At(15 + i, 11, 12),
              entries[i] + std::string(12 - text::cp437::FromUtf8(entries[i]).size(), ' '))
        << i;

  // Into SUB, the file there, the proposed name: the picture lands in SUB.
  const ProgramRun run = RunConverter(
      "{Enter}{Down}{Down}{Down}{Enter}{Enter}{Enter}{Enter}" + kEnd, OnDrive(drive, "C:\\DATA"));
  EXPECT_EQ(run.result.exit_status, 0);
  EXPECT_TRUE(drive.Exists("DATA/SUB/TIEF.PCX"));
  // Up again with "..": the root has no ".." entry.
  const ProgramRun up = RunConverter("{Enter}{Down}{Down}{Enter}", OnDrive(drive, "C:\\DATA"));
  EXPECT_EQ(up.At(7, 3, 25), "Derzeitiger Pfad : C:\\*.*");
  EXPECT_EQ(up.At(15, 11, 12), "DATA        ");
  // Esc leaves the chooser with nothing chosen.
  const ProgramRun back = RunConverter("{Enter}{Esc}", OnDrive(drive, "C:\\DATA"));
  EXPECT_EQ(back.Attr(13, 24), "02");
  EXPECT_EQ(back.At(13, 24, 29), " MORV-Graphik ->   PCX-Bild  ");
}

TEST(Morvkonv, DriveThatIsNotReadyIsReportedUntilReadyOrGivenUp) {
  DriveFolder drive, floppy;
  floppy.Write("X.PIE", "");
  RunOptions options = OnDrive(drive);
  options.settings.emplace_back("drive.A", floppy.path().string() + ",floppy,notready");
  const std::string to_a = "{Enter}{End}{Up}{Up}{Enter}";  // [-A-]
  const ProgramRun box = RunConverter(to_a, options);
  EXPECT_EQ(box.At(20, 25, 31), "   !!!   Fehler  !!!   Bitte   ");
  // A key tests again: with the disk in, its files are listed.
  const ProgramRun ready = RunConverter(to_a + "{door A close}x", options);
  EXPECT_EQ(ready.At(7, 3, 25), "Derzeitiger Pfad : A:\\*.*");
  EXPECT_EQ(ready.At(15, 11, 12), "ZG: x       ");
  // Esc selects the drive all the same: nothing to list but the way to the other drives.
  const ProgramRun given_up = RunConverter(to_a + "{Esc}", options);
  EXPECT_EQ(given_up.At(7, 3, 25), "Derzeitiger Pfad : A:\\*.*");
  EXPECT_EQ(given_up.At(15, 11, 12), "[-B-]       ");
}

TEST(Morvkonv, ValueFileBecomesATable) {
  struct Case {
    const char* what;
    std::string x_decimals, y_decimals;
    std::vector<std::string> numbers;
    std::string rows;
  };
  std::vector<std::string> many;
  for (int k = 1; k <= 700; ++k) {
    many.push_back(std::to_string(k));
    many.push_back(std::to_string(k * 2));
  }
  std::string many_rows;
  for (int k = 1; k <= 600; ++k) {
    char line[64];
    std::snprintf(line, sizeof line, " %d \t%8d\t%8d\r\n", k, k, 2 * k);
    many_rows += line;
  }
  many_rows += " 601 \t     700\t    1400\r\n";
  const Case cases[] = {
      {"decimals from the header, halves up",
       "1",
       "2",
       {"0", "5.12", "1.5", "3.004", "12.25", "-.5"},
       " 1 \t     0.0\t    5.12\r\n 2 \t     1.5\t    3.00\r\n 3 \t    12.3\t   -0.50\r\n"},
      {"one pair: five lines", "2", "3", {"1", "2"}, " 1 \t    1.00\t   2.000\r\n"},
      {"negative or no decimals give none", "-1", "x", {"7.5", "2"}, " 1 \t       8\t       2\r\n"},
      {"601 rows, the last one the last pair", "0", "0", many, many_rows},
  };
  for (const Case& c : cases) {
    DriveFolder drive;
    drive.Write("M1.SPA", ValueFile(c.x_decimals, c.y_decimals, c.numbers));
    const ProgramRun run = RunConverter(kValueFileToTable + kEnd, OnDrive(drive));
    EXPECT_EQ(run.result.exit_status, 0) << c.what;
    EXPECT_EQ(drive.Read("M1.DOC"), kHead + c.rows) << c.what;
  }
}

TEST(Morvkonv, QuantityListOpensOnExtinktionAndGoesBack) {
  DriveFolder drive;
  drive.Write("M1.ETK", ValueFile("0", "0", {"1", "2"}));
  const ProgramRun list = RunConverter("{Down}{Enter}", OnDrive(drive));
  EXPECT_EQ(list.At(8, 5, 19), " Wahl der Meßgröße ");
  EXPECT_EQ(list.Attr(17, 9), "02");  // item 5, "Extinktion", marked
  EXPECT_EQ(list.At(17, 9, 12), "Extinktion  ");
  // Extinktion straight away, and again after "Zurück": the list always opens on row 5.
  RunConverter("{Down}{Enter}{Enter}{Enter}{Enter}" + kEnd, OnDrive(drive));
  EXPECT_TRUE(drive.Exists("M1.DOC"));
  const ProgramRun back = RunConverter("{Down}{Enter}{End}{Enter}", OnDrive(drive));
  EXPECT_EQ(back.Attr(14, 24), "02");
  const ProgramRun again = RunConverter("{Down}{Enter}{Esc}{Enter}", OnDrive(drive));
  EXPECT_EQ(again.At(17, 9, 12), "Extinktion  ");
  EXPECT_EQ(again.Attr(17, 9), "02");
}

TEST(Morvkonv, DamagedInputEndsWithTheErrorAndWritesNothing) {
  struct Case {
    const char* what;
    std::string keys;
    std::function<void(const DriveFolder&)> make;
    int error;
    const char* output;
  };
  const Picture picture = MakePicture([](int x, int) { return x / 40; });
  const Case cases[] = {
      {"value file ending inside its header", kValueFileToTable,
       [](const DriveFolder& d) { d.Write("M1.SPA", "Zeit\r\nin s\r\nSpannung\r\n"); }, 62,
       "M1.DOC"},
      {"value file without a pair", kValueFileToTable,
       [](const DriveFolder& d) { d.Write("M1.SPA", ValueFile("1", "1", {})); }, 62, "M1.DOC"},
      {"value file ending inside a pair", kValueFileToTable,
       [](const DriveFolder& d) {
         d.Write("M1.SPA", ValueFile("1", "1", {"1", "2", "3"}));
       },
       62, "M1.DOC"},
      {"plane file shorter than its count", kGraphicToPcx,
       [&](const DriveFolder& d) { WritePlaneGraphic(d, "MESS1", picture, 100); }, 62, "MESS1.PCX"},
      {"a plane file missing", kGraphicToPcx,
       [&](const DriveFolder& d) {
         WritePlaneGraphic(d, "MESS1", picture);
         fs::remove(d.path() / "MESS1.RED");
       },
       53, "MESS1.PCX"},
  };
  for (const Case& c : cases) {
    DriveFolder drive;
    c.make(drive);
    const auto before = fs::directory_iterator(drive.path());
    std::vector<std::string> inputs;
    for (const auto& e : before)
      inputs.push_back(e.path().filename().string() + drive.Read(e.path().filename().string()));
    const ProgramRun run = RunConverter(c.keys + "{Enter}{Enter}", OnDrive(drive));
    EXPECT_EQ(run.result.exit_status, 3) << c.what;
    EXPECT_NE(run.result.log.find("error " + std::to_string(c.error)), std::string::npos)
        << c.what << "\n"
        << run.result.log;
    EXPECT_FALSE(drive.Exists(c.output)) << c.what;
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(drive.path()))
      after.push_back(e.path().filename().string() + drive.Read(e.path().filename().string()));
    EXPECT_EQ(after, inputs) << c.what;
  }
}

TEST(Morvkonv, WriteProtectedTargetEndsWithTheErrorAndKeepsTheOldFile) {
  for (const bool picture : {true, false}) {
    DriveFolder drive;
    if (picture) {
      WritePlaneGraphic(drive, "MESS1", MakePicture([](int, int) { return 0; }));
    } else {
      drive.Write("M1.SPA", ValueFile("0", "0", {"1", "2"}));
    }
    const std::string output = picture ? "MESS1.PCX" : "M1.DOC";
    drive.Write(output, "old");
    RunOptions options;
    options.settings = {{"drive.C", drive.path().string() + ",readonly"}, {"cd", "C:\\"}};
    const ProgramRun run =
        RunConverter((picture ? kGraphicToPcx : kValueFileToTable) + "x{Enter}{Enter}", options);
    EXPECT_EQ(run.result.exit_status, 3) << output;
    EXPECT_NE(run.result.log.find("error 70"), std::string::npos) << output << run.result.log;
    EXPECT_EQ(drive.Read(output), "old") << output;
    // The run time's message in German, on a row of its own of the text screen.
    EXPECT_EQ(run.final_mode, 3) << output;
    EXPECT_NE(std::find(run.rows.begin(), run.rows.end(),
                        "Laufzeitfehler 70: Datenträger ist schreibgeschützt"),
              run.rows.end())
        << output;
  }
}

TEST(Morvkonv, FullDiskEndsWithTheErrorAndLeavesNoHalfFile) {
  for (const bool picture : {true, false}) {
    DriveFolder drive;
    std::vector<std::string> many;
    for (int k = 0; k < 1200; ++k) many.push_back(std::to_string(k));
    if (picture) {
      WritePlaneGraphic(drive, "MESS1",
                        MakePicture([](int x, int y) { return x + y == 0 ? 14 : 0; }));
    } else {
      drive.Write("M1.SPA", ValueFile("0", "0", many));
    }
    const std::string output = picture ? "MESS1.PCX" : "M1.DOC";
    RunOptions options;
    options.settings = {{"drive.C", drive.path().string() + ",free=4"}, {"cd", "C:\\"}};
    const ProgramRun run = RunConverter(picture ? kGraphicToPcx : kValueFileToTable, options);
    EXPECT_EQ(run.result.exit_status, 3) << output;
    EXPECT_NE(run.result.log.find("error 61"), std::string::npos) << output << run.result.log;
    EXPECT_FALSE(drive.Exists(output)) << output;
  }
}

}  // namespace

namespace {

TEST(Morvkonv, ANameWithABlankIsRefusedAndAskedAgain) {
  // DOS takes no file name with a blank inside: the converter says so and asks again.
  for (const std::string name : {"ab cd", " abc"}) {
    DriveFolder drive;
    WritePlaneGraphic(drive, "MESS1", MakePicture([](int, int) { return 0; }));
    const std::string typed = "{Enter}{Enter}" + name + "{Enter}";
    const ProgramRun refused = RunConverter(typed, OnDrive(drive));
    EXPECT_TRUE(refused.Contains("Der Name darf keine Leerzeichen")) << name;
    EXPECT_TRUE(refused.Contains("enthalten. Bitte neu eingeben!")) << name;
    const ProgramRun saved =
        RunConverter(typed + "xabxcd  {Enter}{wait 20}x" + kEnd, OnDrive(drive));
    EXPECT_EQ(saved.result.exit_status, 0) << name << saved.result.log;
    EXPECT_TRUE(drive.Exists("ABXCD.PCX")) << name;
  }
}

}  // namespace
