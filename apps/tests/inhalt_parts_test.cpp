// inhalt's tables and rules on their own: the catalogue, the launch lines, page codes, the PCX
// header rules and palette values, and the title picture read by an independent PCX reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "apps/inhalt/adapter_report.h"
#include "apps/inhalt/launch_batch.h"
#include "apps/inhalt/manual_format.h"
#include "apps/inhalt/program_catalogue.h"
#include "apps/inhalt/title_picture.h"

namespace {

using namespace apps::inhalt;

TEST(InhaltCatalogue, ChaptersEntriesAndLaunches) {
  const auto& chapters = CatalogueChapters();
  const std::vector<int> counts = {15, 10, 8, 2, 6, 2, 1, 9, 1, 5, 3, 2, 5};
  const std::vector<std::string> dirs = {"",       "\\kp01", "\\kp02", "\\kp06", "\\kp08",
                                         "\\kp09", "\\kp10", "\\kp11", "\\kp12", "\\kp14",
                                         "\\kp15", "\\kp16", ""};
  std::map<std::string, std::string> own;  // command -> directory
  int separators = 0;
  for (std::size_t c = 0; c < chapters.size(); ++c) {
    SCOPED_TRACE(chapters[c].bar_title);
    EXPECT_EQ(static_cast<int>(chapters[c].entries.size()), counts[c]);
    EXPECT_LE(chapters[c].name.size(), 23u);
    if (c > 0) {
      EXPECT_EQ(chapters[c].bar_title.substr(0, 2), "KP");
    }
    std::set<char> hot;
    for (const auto& e : chapters[c].entries) {
      for (const auto& line : e.description) EXPECT_LE(line.size(), 77u) << line;
      if (e.title == "-") {
        ++separators;
        continue;
      }
      ASSERT_LT(static_cast<std::size_t>(e.hot), e.title.size()) << e.title;
      EXPECT_TRUE(hot.insert(static_cast<char>(std::toupper(e.title[e.hot]))).second) << e.title;
      if (e.action != Action::kLaunch) continue;
      if (c >= 1 && c <= 11) {
        EXPECT_EQ(e.directory, dirs[c]) << e.title;
      }
      if (!e.outside) own[std::string(e.command)] = std::string(e.directory);
    }
  }
  EXPECT_EQ(separators, 14);
  const std::map<std::string, std::string> expected = {
      {"morvkonv.exe", ""},       {"keydrill.exe", ""},       {"elemente.exe", "\\kp11"},
      {"korvin.exe", "\\kp11"},   {"sortquiz.exe", "\\kp11"}, {"ptable.exe", "\\kp11"},
      {"fundquiz.exe", "\\kp11"}, {"masscalc.exe", "\\kp14"}, {"eqdrill.exe", "\\kp14"},
      {"massquiz.exe", "\\kp14"}, {"eqtutor.exe", "\\kp14"},  {"eqsolve.exe", "\\kp14"},
      {"discsim.exe", "\\kp15"},  {"discsimv.exe", "\\kp15"}};
  EXPECT_EQ(own, expected);

  // Chapter 9 keeps its launch order; each description goes with its program.
  const auto& kp14 = chapters[9].entries;
  const std::vector<std::string> order = {"masscalc.exe", "eqdrill.exe", "massquiz.exe",
                                          "eqtutor.exe", "eqsolve.exe"};
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(kp14[i].command, order[i]);
  EXPECT_NE(kp14[1].description[1].find("Eingabe der Koeffizienten"), std::string::npos);
  EXPECT_NE(kp14[3].description[0].find("'Namens-schema'"), std::string::npos);
  EXPECT_NE(kp14[4].description[1].find("der Computer ermittelt"), std::string::npos);
}

TEST(InhaltCatalogue, TablesPadDescriptionsAndEndListsAtTheFirstEmptyTitle) {
  CatalogueTables t;
  FillCatalogue(t);
  EXPECT_EQ(t.titles.Get(0, 0), "QV  ");
  EXPECT_EQ(t.titles.Get(2, 3), "Auswertung");
  EXPECT_EQ(t.titles.Get(3, 3), "");  // chapter 3 has two entries
  EXPECT_EQ(t.titles.Get(11, 1), "");
  EXPECT_EQ(t.hot_keys.Get(15, 0), 5 * 256);  // "Ende/Zurück zum DOS": Z
  EXPECT_EQ(t.hot_keys.Get(1, 12), 6 * 256);  // "Hilfe:Menu": M
  EXPECT_EQ(t.description1.Get(1, 12).size(), 77u);
  EXPECT_EQ(t.description2.Get(1, 12), std::string(77, ' '));
  EXPECT_EQ(FindEntry(0, 2), nullptr);  // a separator has no action
  EXPECT_EQ(FindEntry(3, 3), nullptr);
  EXPECT_EQ(FindEntry(0, 15)->action, Action::kQuit);
}

TEST(InhaltLaunch, EightLines) {
  EXPECT_EQ(BrowserLaunchLines("\\kp11", "korvin.exe", "C"),
            (std::vector<std::string>{"ECHO OFF", "CLS", "CD\\", "cd\\TBX\\kp11", "korvin.exe",
                                      "C:\\", "CD\\tbx", "inhalt"}));
  EXPECT_EQ(BrowserLaunchLines("", "keydrill.exe", "D")[3], "cd\\TBX");
  EXPECT_EQ(BrowserLaunchLines("", "keydrill.exe", "D")[5], "D:\\");
}

TEST(InhaltManualFormat, PageCodes) {
  EXPECT_EQ(PageCode(0, 'a'), 1);
  EXPECT_EQ(PageCode(1, 'a'), 31);
  EXPECT_EQ(PageCode(10, 'h'), 308);
  const std::vector<std::pair<std::string, std::optional<int>>> entries = {
      {"2a", 61},
      {"Ah", 308},
      {"0a", 1},
      {"3", std::nullopt},
      {"3A", std::nullopt},
      {"x", std::nullopt},
      {"9a5b", 152} /* "5" comes first in the search */,
      {" 1c", 33}};
  for (const auto& [entry, code] : entries) EXPECT_EQ(PageCodeOfEntry(entry), code) << entry;

  std::string head(27, ' ');
  head += "- 3a - Seite";
  EXPECT_EQ(PageCodeOfHead(head), 91);
  std::string not_head = head;
  not_head[28] = 'x';
  EXPECT_EQ(PageCodeOfHead(not_head), std::nullopt);
  EXPECT_EQ(PageCodeOfHead("- 3a - "), std::nullopt);
}

TEST(InhaltReport, AdapterNames) {
  EXPECT_EQ(AdapterName(1), " MDA/CGA");
  EXPECT_EQ(AdapterName(7), " VGA- Farbe");
  EXPECT_EQ(AdapterName(10), " EGA mit CGA- Farbe");
  EXPECT_EQ(AdapterName(11), " IBM6514/A");
  EXPECT_EQ(AdapterName(0), "");
  EXPECT_EQ(AdapterName(12), "");
}

std::string Header(int version, int bits, int width, int height, int hres, int vres, int planes) {
  std::string h(836, ' ');
  auto word = [&](std::size_t at, int v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  h[0] = 10;
  h[1] = static_cast<char>(version);
  h[3] = static_cast<char>(bits);
  word(4, 0);
  word(6, 0);
  word(8, width - 1);
  word(10, height - 1);
  word(12, hres);
  word(14, vres);
  h[65] = static_cast<char>(planes);
  return h;
}

TEST(InhaltTitlePicture, HeaderModes) {
  struct Case {
    int bits, width, height, hres, vres, planes;
    std::int16_t before, mode;
  };
  const std::vector<Case> cases = {
      {1, 640, 350, 640, 350, 4, 0, 5},
      {1, 640, 480, 640, 480, 4, 0, 8},
      {1, 640, 300, 640, 0, 4, 0, 5},
      {1, 640, 400, 640, 0, 4, 0, 8},
      {1, 640, 200, 640, 200, 1, 0, 6},
      {2, 320, 200, 320, 200, 1, 0, 4},
      {8, 320, 200, 320, 200, 1, 0, 9},
      {1, 720, 348, 720, 348, 1, 0, 2},
      {1, 640, 600, 640, 600, 4, 7, 7} /* no rule: kept */,
      {1, 640, 600, 640, 600, 4, 0, 8},
      {1, 800, 600, 800, 600, 1, 0, 6},
      {2, 800, 600, 800, 600, 1, 0, 4},
  };
  for (const Case& c : cases) {
    std::int16_t mode = c.before;
    apps::ReadPcxHeader(Header(5, c.bits, c.width, c.height, c.hres, c.vres, c.planes), mode);
    EXPECT_EQ(mode, c.mode) << c.width << "x" << c.height << " " << c.hres << "/" << c.vres;
  }
}

TEST(InhaltTitlePicture, EgaPaletteValues) {
  EXPECT_EQ(apps::EgaPaletteValue(170, 85, 0), 20);
  EXPECT_EQ(apps::EgaPaletteValue(85, 85, 255), 57);
  EXPECT_EQ(apps::EgaPaletteValue(255, 255, 255), 63);
  EXPECT_EQ(apps::EgaPaletteValue(0, 0, 0), 0);
  EXPECT_EQ(apps::EgaPaletteValue(0, 0, 170), 1);
}

TEST(InhaltTitlePicture, ThePackagePictureReadsInPcxtoppm) {
  const std::string file = std::string(TBX_BINARY_DIR) + "/package/C/TBX/qv-dia.pcx";
  std::FILE* pipe = ::popen(("pcxtoppm '" + file + "' 2>/dev/null | head -c 64").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[64] = {};
  const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, pipe);
  ::pclose(pipe);
  const std::string head(buffer, got);
  EXPECT_EQ(head.substr(0, 12), "P6\n640 350\n2") << head;
  // And by our own rules it is the 640x350 sixteen-colour picture the viewer shows.
  std::FILE* in = std::fopen(file.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  std::string header(836, ' ');
  ASSERT_EQ(std::fread(header.data(), 1, 128, in), 128u);
  std::fclose(in);
  std::int16_t mode = 0;
  apps::ReadPcxHeader(header, mode);
  EXPECT_EQ(mode, 5);
  EXPECT_EQ(header[65], 4);
}

}  // namespace
