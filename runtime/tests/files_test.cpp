#include "runtime/files.h"

#include <gtest/gtest.h>

#include <map>

#include "pc/tests/dos_test_util.h"
#include "runtime/errors.h"
#include "runtime/tests/bench.h"
#include "runtime/text.h"

namespace {

// Files held in memory by upper-case name; `capacity` bytes in all make the disk full.
struct MemoryDisk {
  std::map<std::string, std::string> files;
  std::size_t capacity = 1 << 20;
};

class MemoryBackend : public runtime::FileBackend {
 public:
  explicit MemoryBackend(MemoryDisk& disk) : disk_(disk) {}
  int Open(const std::string& name, OpenKind kind, int& handle) override {
    const std::string key = runtime::UCase(name);
    if (kind == OpenKind::kCreate) {
      disk_.files[key].clear();
    } else if (!disk_.files.count(key)) {
      return runtime::err::kFileNotFound;
    }
    handle = next_++;
    open_[handle] = {key, 0};
    return 0;
  }
  int Read(int handle, std::uint32_t count, std::string& data) override {
    auto& [key, pos] = open_.at(handle);
    const std::string& f = disk_.files[key];
    data = pos < f.size() ? f.substr(pos, count) : "";
    pos += data.size();
    return 0;
  }
  int Write(int handle, const std::string& data) override {
    auto& [key, pos] = open_.at(handle);
    std::string& f = disk_.files[key];
    std::size_t used = 0;
    for (auto& [k, v] : disk_.files) used += v.size();
    if (pos + data.size() > f.size() && used + (pos + data.size() - f.size()) > disk_.capacity) {
      return runtime::err::kDiskFull;
    }
    if (f.size() < pos + data.size()) f.resize(pos + data.size(), '\0');
    f.replace(pos, data.size(), data);
    pos += data.size();
    return 0;
  }
  int Seek(int handle, std::uint32_t position) override {
    open_.at(handle).second = position;
    return 0;
  }
  int Size(int handle, std::uint32_t& size) override {
    size = static_cast<std::uint32_t>(disk_.files[open_.at(handle).first].size());
    return 0;
  }
  int Close(int handle) override {
    open_.erase(handle);
    return 0;
  }
  int SetTime(int, std::uint16_t, std::uint16_t) override { return 0; }
  int Delete(const std::string& name) override {
    return disk_.files.erase(runtime::UCase(name)) ? 0 : runtime::err::kFileNotFound;
  }
  int Rename(const std::string& from, const std::string& to) override {
    auto it = disk_.files.find(runtime::UCase(from));
    if (it == disk_.files.end()) return runtime::err::kFileNotFound;
    if (disk_.files.count(runtime::UCase(to))) return runtime::err::kPathFileAccessError;
    disk_.files[runtime::UCase(to)] = it->second;
    disk_.files.erase(it);
    return 0;
  }

 private:
  MemoryDisk& disk_;
  std::map<int, std::pair<std::string, std::size_t>> open_;
  int next_ = 5;
};

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const runtime::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

class FilesTest : public ::testing::Test {
 protected:
  runtime_test::Bench bench;
  MemoryDisk disk;
  runtime::Files files{bench.machine, std::make_unique<MemoryBackend>(disk)};
};

TEST_F(FilesTest, ItemRulesWithQuotesCommasAndLineEnds) {
  disk.files["DATA.TXT"] =
      "  Eisen , \"Na, K\" ,12\r\n"
      "\"  quoted  \"\r\n"
      "-1.5,last\r\n"
      ",\r\n"
      "lf only\n"
      "\"open quote\r\n"
      "tail\x1a"
      "after the end";
  files.Open("data.txt", runtime::FileMode::kInput, 1);
  EXPECT_EQ(files.ReadItem(1), "Eisen");
  EXPECT_EQ(files.ReadItem(1), "Na, K");
  EXPECT_EQ(files.ReadNumber(1), 12);
  EXPECT_EQ(files.ReadItem(1), "  quoted  ");
  EXPECT_FLOAT_EQ(static_cast<float>(files.ReadNumber(1)), -1.5f);
  EXPECT_EQ(files.ReadItem(1), "last");
  EXPECT_EQ(files.ReadItem(1), "");  // the empty items around a lone comma
  EXPECT_EQ(files.ReadItem(1), "");
  EXPECT_EQ(files.ReadItem(1), "lf only");
  EXPECT_EQ(files.ReadItem(1), "open quote");
  EXPECT_FALSE(files.Eof(1));
  EXPECT_EQ(files.ReadItem(1), "tail");
  EXPECT_TRUE(files.Eof(1));  // Ctrl+Z ends the text
  EXPECT_EQ(ErrorOf([&] { files.ReadItem(1); }), 62);
  files.Close(1);
}

TEST_F(FilesTest, WholeLinesAndEndOfFile) {
  disk.files["LINES.TXT"] = "first, with comma\r\n\r\n  \"kept\"  \nlast";
  files.Open("LINES.TXT", runtime::FileMode::kInput, 2);
  std::vector<std::string> lines;
  while (!files.Eof(2)) lines.push_back(files.LineInput(2));
  EXPECT_EQ(lines, (std::vector<std::string>{"first, with comma", "", "  \"kept\"  ", "last"}));
  EXPECT_EQ(ErrorOf([&] { files.LineInput(2); }), 62);
}

TEST_F(FilesTest, WritesOneItemPerLineAndAppends) {
  files.Open("a:\\ewigbest.lst", runtime::FileMode::kOutput, 1);
  files.WriteItem(1, "Meier");
  files.WriteItem(1, 5);
  files.WriteItem(1, -1.5f);
  files.WriteItem(1, 0.25);
  files.Close(1);
  EXPECT_EQ(disk.files["A:\\EWIGBEST.LST"], "Meier\r\n 5 \r\n-1.5 \r\n .25 \r\n");
  files.Open("A:\\EWIGBEST.LST", runtime::FileMode::kAppend, 1);
  files.WriteText(1, "x");
  files.WriteItem(1, "y");
  files.Close(1);
  // Read back: numbers come back as they went.
  files.Open("A:\\EWIGBEST.LST", runtime::FileMode::kInput, 3);
  EXPECT_EQ(files.ReadItem(3), "Meier");
  EXPECT_EQ(files.ReadNumber(3), 5);
  EXPECT_EQ(files.ReadNumber(3), -1.5);
  EXPECT_EQ(files.ReadNumber(3), 0.25);
  EXPECT_EQ(files.ReadItem(3), "xy");
  EXPECT_TRUE(files.Eof(3));
  files.CloseAll();
  EXPECT_FALSE(files.IsOpen(3));
}

TEST_F(FilesTest, RecordFilesOfFixedLength) {
  files.Open("HANDBUCH.TXT", runtime::FileMode::kRandom, 1, 69);
  files.PutRecord(1, 1, "erste Zeile");
  files.PutRecord(1, 3, std::string(80, 'z'));  // cut to 69
  EXPECT_EQ(files.Lof(1), 3 * 69);
  EXPECT_EQ(files.GetRecord(1, 1), "erste Zeile" + std::string(58, ' '));
  EXPECT_EQ(files.GetRecord(1, 3), std::string(69, 'z'));
  EXPECT_FALSE(files.Eof(1));
  EXPECT_EQ(files.GetRecord(1, 4), std::string(69, '\0'));
  EXPECT_TRUE(files.Eof(1));
  EXPECT_EQ(ErrorOf([&] { files.GetRecord(1, 0); }), 63);
  files.Close(1);
}

TEST_F(FilesTest, FailuresRaiseTheirNumbers) {
  EXPECT_EQ(ErrorOf([&] { files.Open("MISSING.TXT", runtime::FileMode::kInput, 1); }), 53);
  EXPECT_EQ(ErrorOf([&] { files.ReadItem(7); }), 52);
  files.Open("OUT.TXT", runtime::FileMode::kOutput, 1);
  EXPECT_EQ(ErrorOf([&] { files.Open("OTHER.TXT", runtime::FileMode::kOutput, 1); }), 55);
  EXPECT_EQ(ErrorOf([&] { files.ReadItem(1); }), 54);
  EXPECT_EQ(ErrorOf([&] { files.GetRecord(1, 1); }), 54);
  EXPECT_EQ(ErrorOf([&] { files.Open("X.TXT", runtime::FileMode::kInput, 0); }), 52);
  EXPECT_EQ(files.FreeFile(), 2);
  // A disk that fills up fails on the write that does not fit, at the latest on close.
  disk.capacity = 10;
  files.WriteItem(1, "too long for the disk");
  EXPECT_EQ(ErrorOf([&] { files.Close(1); }), 61);
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_EQ(ErrorOf([&] { files.Kill("NONE.TXT"); }), 53);
  files.Kill("out.txt");
  EXPECT_FALSE(disk.files.count("OUT.TXT"));
}

}  // namespace

namespace {

// The same files on the machine's DOS: drives, names and drive trouble as the machine has them.
struct DosBench {
  explicit DosBench(const std::string& a_options = "") {
    pc::Settings s;
    EXPECT_FALSE(s.Set("drive.C", c.path()));
    EXPECT_FALSE(s.Set("drive.A", a.path() + ",floppy" + a_options));
    bench = std::make_unique<runtime_test::Bench>(s);
    files = std::make_unique<runtime::Files>(bench->machine);
  }
  pc::testing::TempDir c, a;
  std::unique_ptr<runtime_test::Bench> bench;
  std::unique_ptr<runtime::Files> files;
};

TEST(FilesOnDos, NamesMatchWithoutCaseAndItemsRoundTrip) {
  DosBench dos;
  dos.c.Write("FUNDQUIZ.TXT", "\"Was ist ein Atom?\",3\r\nja, nein\r\n");
  dos.files->Open("c:\\fundquiz.txt", runtime::FileMode::kInput, 1);
  EXPECT_EQ(dos.files->ReadItem(1), "Was ist ein Atom?");
  EXPECT_EQ(dos.files->ReadNumber(1), 3);
  EXPECT_EQ(dos.files->LineInput(1), "ja, nein");
  EXPECT_TRUE(dos.files->Eof(1));
  dos.files->Close(1);

  dos.files->Open("a:ewigbest.lst", runtime::FileMode::kOutput, 2);
  dos.files->WriteItem(2, "Anna");
  dos.files->WriteItem(2, 12);
  dos.files->Close(2);
  EXPECT_EQ(dos.a.Read("EWIGBEST.LST"), "Anna\r\n 12 \r\n");
  dos.files->Kill("A:\\EwigBest.lst");
  EXPECT_FALSE(dos.a.Exists("EWIGBEST.LST"));
  EXPECT_EQ(ErrorOf([&] { dos.files->Open("C:\\NOPE\\X.TXT", runtime::FileMode::kInput, 1); }), 76);
  // DOS answers an open on a drive that does not exist with "path not found".
  EXPECT_EQ(ErrorOf([&] { dos.files->Open("Q:\\X.TXT", runtime::FileMode::kInput, 1); }), 76);
}

TEST(FilesOnDos, DriveTroubleRaisesItsError) {
  DosBench protected_disk(",readonly");
  EXPECT_EQ(
      ErrorOf([&] { protected_disk.files->Open("A:\\OUT.TXT", runtime::FileMode::kOutput, 1); }),
      70);
  DosBench empty_drive(",notready");
  auto& m = empty_drive.bench->machine;
  const std::uint32_t dos_handler = m.Vector(0x24);
  EXPECT_EQ(ErrorOf([&] { empty_drive.files->Open("A:\\IN.TXT", runtime::FileMode::kInput, 1); }),
            71);
  // The program's own critical-error handler is gone again after the call.
  EXPECT_EQ(m.Vector(0x24), dos_handler);
}

// As on a PC, the run time's files go through INT 21h, where a program's own handler sees them;
// data larger than the run time's transfer area moves in pieces, whole.
TEST(FilesOnDos, GoThroughInt21InPiecesOfTheTransferArea) {
  DosBench dos;
  auto& m = dos.bench->machine;
  std::map<std::uint8_t, int> services;
  const std::uint32_t dos_handler = m.Vector(0x21);
  m.SetVector(0x21, m.RegisterCallback([&](pc::Regs& r) {
    ++services[r.ah()];
    m.CallFar(dos_handler, r);
  }));
  std::string text(40000, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  dos.files->Open("C:\\BIG.TXT", runtime::FileMode::kOutput, 1);
  dos.files->WriteText(1, text);
  dos.files->Close(1);
  EXPECT_EQ(dos.c.Read("BIG.TXT"), text);
  EXPECT_EQ(services[0x3C], 1);
  EXPECT_GE(services[0x40], 3);
  dos.files->Open("C:\\BIG.TXT", runtime::FileMode::kInput, 1);
  EXPECT_EQ(dos.files->LineInput(1), text);
  dos.files->Close(1);
  EXPECT_EQ(services[0x3D], 1);
  EXPECT_EQ(services[0x3E], 2);
}

// A name too long for DOS fails as DOS fails it, and is not cut short into another name.
TEST(FilesOnDos, NameTooLongForDosIsPathNotFound) {
  DosBench dos;
  auto& m = dos.bench->machine;
  int calls = 0;
  const std::uint32_t dos_handler = m.Vector(0x21);
  m.SetVector(0x21, m.RegisterCallback([&](pc::Regs& r) {
    const std::uint8_t service = r.ah();
    if (service == 0x3C || service == 0x3D || service == 0x41 || service == 0x56) ++calls;
    m.CallFar(dos_handler, r);
  }));
  const std::string name = "C:\\" + std::string(197, 'A');
  ASSERT_EQ(name.size(), 200u);
  EXPECT_EQ(ErrorOf([&] { dos.files->Open(name, runtime::FileMode::kOutput, 1); }), 76);
  EXPECT_EQ(ErrorOf([&] { dos.files->Open(name, runtime::FileMode::kInput, 1); }), 76);
  EXPECT_EQ(ErrorOf([&] { dos.files->Kill(name); }), 76);
  dos.c.Write("OLD.TXT", "x");
  EXPECT_EQ(ErrorOf([&] { dos.files->Name("C:\\OLD.TXT", name); }), 76);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(dos.c.Exists("OLD.TXT"));
}

}  // namespace
