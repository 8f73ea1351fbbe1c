/*
 * Builds the two installation disks as host folders, with contents made up from the program
 * registry and generated data. WriteInstallDisks puts the catalogue, preset and LHA on both disks
 * and the installer on disk 1 alone, then packs one archive for each disk. The unpacked files are
 * returned as well, so a test can compare an installed file with its source byte for byte.
 * SamplePageLines supplies the menu page packed into the second archive.
 */
#include "apps/tests/install_disk.h"

#include <fstream>

#include "pc/program.h"

namespace apps_test {

namespace fs = std::filesystem;

namespace {

// Binary mode in both overloads, so CR LF and archive bytes reach the disk unchanged.
void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Only lengthens: a text longer than n stays whole.
std::string Pad(std::string s, std::size_t n) {
  s.resize(std::max(n, s.size()), ' ');
  return s;
}

}  // namespace

std::vector<std::string> SamplePageLines() {
  std::vector<std::string> lines = {"   Chemie - Programme"};
  // Seven lines for each of 24 fields after the title make 1 + 24 * 7 = 169; the fields from the
  // fourth on are blank but still take their lines.
  for (int field = 0; field < 24; ++field) {
    const bool used = field < 3;
    lines.push_back(Pad(used ? "Programm " + std::to_string(field + 1) : "", 19));
    lines.push_back(Pad(used ? "C:\\TBX" : "", 19));
    lines.push_back(Pad(used ? "CD \\TBX" : "", 19));
    // Field 1 carries a comma and quotes so that a test can see whether the installer keeps them
    // when it rewrites the page.
    lines.push_back(Pad(field == 1 ? "ECHO a,b \"c\"" : used ? "MASSCALC" : "", 19));
    for (int i = 0; i < 3; ++i) lines.push_back(Pad("", 19));
  }
  return lines;
}

InstallDisks WriteInstallDisks(const fs::path& root) {
  InstallDisks d;
  d.disk1 = root / "disk1";
  d.disk2 = root / "disk2";
  fs::create_directories(d.disk1);
  fs::create_directories(d.disk2);
  const std::string qvt = "2\r\n\"TBX 1-1\"\r\n";
  const std::string inf =
      "2\r\n\"TBX Grundprogramme\",1.2\r\n\"TBX Menuesystem\",0.3\r\n"
      "1\r\n\"Grundprogramme Disk 1\",\"x\",\"C:\\TBX\",123456,\"TBX.LZH\",\"\",\"\"\r\n"
      "1\r\n\"Menuesystem Disk 2\",\"MENU 2-2\",\"C:\\TBX\\MENU\",54321,\"MENU.LZH\",\"\",\"\"\r\n";
  const std::string lha = pc::ProgramRegistry::ProgramFileText("lha");
  for (const fs::path& disk : {d.disk1, d.disk2}) {
    Write(disk / "INSTALL.INF", inf);
    Write(disk / "INSTALL.QVT", qvt);
    Write(disk / "LHA.EXE", lha);
  }
  Write(d.disk1 / "INSTALL.EXE", pc::ProgramRegistry::ProgramFileText("install"));

  d.base_files = {{"INHALT.EXE", ToBytes(pc::ProgramRegistry::ProgramFileText("inhalt"))},
                  {"MASSCALC.EXE", ToBytes(pc::ProgramRegistry::ProgramFileText("masscalc"))},
                  {"INSTDAT.DAT", ToBytes("TBX\r\n")},
                  {"HANDBUCH.TXT", SampleData(20000, 11)}};
  std::string page;
  for (const auto& line : SamplePageLines()) page += line + "\r\n";
  d.menu_files = {{"QV-TBX.EXE", ToBytes(pc::ProgramRegistry::ProgramFileText("qv-tbx"))},
                  {"SEITE1.DAT", ToBytes(page)}};
  std::vector<LzhEntry> base, menu;
  // INSTDAT.DAT is stored as it is and the others are compressed, so unpacking has to handle both
  // methods. HANDBUCH.TXT must stay last: the damaged-archive test changes a byte near the end and
  // expects the error in that file.
  for (const auto& [name, data] : d.base_files)
    base.push_back({name, data, name == "INSTDAT.DAT" ? "-lh0-" : "-lh5-", 0});
  for (const auto& [name, data] : d.menu_files) menu.push_back({name, data, "-lh5-", 2});
  Write(d.disk1 / "TBX.LZH", MakeLzh(base));
  Write(d.disk2 / "MENU.LZH", MakeLzh(menu));
  return d;
}

}  // namespace apps_test
