// The DOS call frame, the file routines and program execution against the real machine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/system/dos_call.h"
#include "lib/system/files.h"
#include "lib/system/program_exec.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "pc/tests/dos_test_util.h"

namespace sys {
namespace {

using pc::testing::TempDir;

// Drives A: (floppy, door open), B: (floppy, write-protected), C: (hard disk, labelled),
// D: (a nearly full RAM disk) and E: (no label), each on its own folder.
struct DosLibrary {
  DosLibrary() {
    pc::Settings s;
    s.Set("drive.A", a.path() + ",floppy,notready");
    s.Set("drive.B", b.path() + ",floppy,readonly");
    s.Set("drive.C", c.path() + ",label=TBX 1-1");
    s.Set("drive.D", d.path() + ",ram,free=1");
    s.Set("drive.E", e.path());
    machine = std::make_unique<pc::Machine>(s);
    lib = std::make_unique<Library>(*machine);
    // A borrowed pointer to the machine's own DOS, good for as long as the machine lives.
    dos = machine->Attachment<pc::Dos>();
  }
  // Sets a host file's time, read by DOS as UTC.
  static void Stamp(const std::string& path, int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    // The tm structure counts years from 1900 and months from 0, so March 1994 is stored as 94 and
    // 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // timegm takes the fields as UTC, which keeps the expected times the same in whatever time
    // zone the host runs.
    const std::time_t t = ::timegm(&tm);
    utimbuf times{t, t};
    ::utime(path.c_str(), &times);
  }
  // Members are destroyed in reverse order: the library goes before the machine it was built on,
  // and the machine before the folders behind its drives.
  TempDir a, b, c, d, e;
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<Library> lib;
  pc::Dos* dos = nullptr;
};

// Counts the DOS services a routine asks for, leaving out the frame's own (vectors, version).
struct Int21Counter {
  explicit Int21Counter(pc::Machine& m) : machine(m) {
    original = m.Vector(0x21);
    // The callback holds `this`, so the counter must stay where it was built while it is
    // installed.
    address = m.RegisterCallback([this](pc::Regs& r) {
      const std::uint8_t service = r.ah();
      if (service != 0x25 && service != 0x35 && service != 0x30) ++calls;
      // Each call still goes on to the earlier handler, so the routine under test gets real DOS
      // answers while it is counted.
      machine.CallFar(original, r);
    });
    m.SetVector(0x21, address);
  }
  ~Int21Counter() {
    // The vector is put back before the callback is released, so that interrupt 0x21 does not
    // point at a released callback.
    machine.SetVector(0x21, original);
    machine.ReleaseCallback(address);
  }
  pc::Machine& machine;
  std::uint32_t original, address;
  int calls = 0;
};

TEST(DosCallFrame, ErrorMessages) {
  DosLibrary pc;
  // Pairs codes that have a text with codes that have none; 0, a negative number and 200 must all
  // give the general text.
  struct Case {
    std::int16_t code;
    const char* text;
  } cases[] = {
      {53, "File not found"},   {71, "Drive not ready"}, {100, "Insufficient number of elements"},
      {0, "Undefined error"},   {1, "Undefined error"},  {127, "Undefined error"},
      {200, "Undefined error"}, {-1, "Undefined error"}, {87, "Read-only conflict"}};
  for (const auto& c : cases) EXPECT_EQ(ErrorMessage(*pc.lib, c.code), c.text) << c.code;
}

TEST(DosCallFrame, CriticalErrorsBecomeNumbersAndTheVectorComesBack) {
  DosLibrary pc;
  pc::Machine& m = *pc.machine;
  // Interrupt 0x24 is the handler DOS calls on a critical error. It is compared again after the
  // failures to show that the program's own handler is back in place.
  const std::uint32_t before = m.Vector(0x24);
  // Door open: 71, and nothing reaches DOS's own abort/retry prompt.
  EXPECT_EQ(DriveReady(*pc.lib, "a"), 0);
  EXPECT_EQ(WhichError(*pc.lib), 71);
  EXPECT_EQ(DosError(*pc.lib), -1);
  EXPECT_EQ(m.Vector(0x24), before);
  // Four different routines meet the same open door, and each must report 71 along with its own
  // kind of negative result: 0 or an empty string.
  EXPECT_EQ(FileExists(*pc.lib, "A:\\*.*"), 0);
  EXPECT_EQ(WhichError(*pc.lib), 71);
  EXPECT_EQ(GetVolumeLabel(*pc.lib, "A"), "");
  EXPECT_EQ(WhichError(*pc.lib), 71);
  EXPECT_EQ(GetDir(*pc.lib, "A"), "");
  EXPECT_EQ(WhichError(*pc.lib), 71);
  // A successful call clears the number.
  EXPECT_EQ(DriveReady(*pc.lib, "C"), -1);
  EXPECT_EQ(DosError(*pc.lib), 0);
  // The door closes while the program waits: the drive is ready again.
  pc.dos->SetDoorOpen('A', false);
  EXPECT_EQ(DriveReady(*pc.lib, "A"), -1);
  // Write-protected: 70.
  MakeDir(*pc.lib, "B:\\NEU");
  EXPECT_EQ(WhichError(*pc.lib), 70);
  EXPECT_FALSE(pc.b.Exists("NEU"));
  // The printer out of paper during a DOS write: 27.
  pc.c.Write("TEXT.TXT", "Drucktext\r\n");
  m.printers().SetState(0, pc::PrinterState::kPaperOut);
  std::string buffer(100, ' ');
  // Starts at a value CopyFile is not expected to give, so the check below proves that the stage
  // was set.
  std::int16_t stage = -1;
  CopyFile(*pc.lib, "C:\\TEXT.TXT", "PRN", buffer, stage);
  EXPECT_EQ(WhichError(*pc.lib), 27);
  // Stage 2 shows that the source was opened and the copy had reached the target side when the
  // printer failed.
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(m.Vector(0x24), before);
  EXPECT_EQ(m.printers().printed(0), "");
}

TEST(DosCallFrame, ABadPathLengthFailsWithoutADosCall) {
  DosLibrary pc;
  // The drive prefix takes 3 characters and the name 62, which makes 65.
  const std::string long_path = "C:\\" + std::string(62, 'X');  // 65 characters
  ASSERT_EQ(long_path.size(), 65u);
  Int21Counter counter(*pc.machine);
  using Entry = std::function<void()>;
  std::vector<std::pair<const char*, Entry>> entries = {
      {"ChangeDir", [&] { ChangeDir(*pc.lib, long_path); }},
      {"MakeDir", [&] { MakeDir(*pc.lib, long_path); }},
      {"FileExists", [&] { FileExists(*pc.lib, long_path); }},
      {"FileCount", [&] { FileCount(*pc.lib, long_path); }},
      {"DirCount", [&] { DirCount(*pc.lib, long_path); }},
      {"ReadFileList",
       [&] {
         // Element 0 carries the search pattern and the following elements are the slots to fill,
         // so here the bad length sits inside the list.
         std::vector<std::string> list = {long_path, std::string(37, ' ')};
         ReadFileList(*pc.lib, list);
       }},
      {"GetFileInfo",
       [&] {
         FileInfoRecord record{};
         // A marker value: a routine that cleared or filled the record before checking the path
         // would overwrite it.
         record[0] = 7;
         GetFileInfo(*pc.lib, long_path, record);
         EXPECT_EQ(record[0], 7);  // untouched
       }},
      {"empty", [&] { FileExists(*pc.lib, ""); }},
  };
  for (auto& [name, run] : entries) {
    // Set back for each entry, so that a call made by one routine is not blamed on the next.
    counter.calls = 0;
    run();
    EXPECT_EQ(WhichError(*pc.lib), 64) << name;
    EXPECT_EQ(counter.calls, 0) << name;
  }
  // The installer's build takes up to 78 characters.
  pc.lib->InstallBuild = true;
  FileExists(*pc.lib, long_path);
  EXPECT_EQ(WhichError(*pc.lib), 0);
  // 3 + 76 = 79 characters, one more than the installer's limit.
  FileExists(*pc.lib, "C:\\" + std::string(76, 'X'));
  EXPECT_EQ(WhichError(*pc.lib), 64);
  DirCount(*pc.lib, long_path);  // not among the long ones
  EXPECT_EQ(WhichError(*pc.lib), 64);
}

TEST(Files, CountsAndExistence) {
  DosLibrary pc;
  pc.c.MakeDir("TBX/KP11");
  pc.c.MakeDir("TBX/HIDDEN");
  pc.c.MakeDir("TBX/ARCHIVED");
  pc.c.MakeDir("EMPTY");
  pc.c.Write("TBX/INHALT.EXE", "x");
  pc.c.Write("TBX/README.TXT", "x");
  // The host folders are plain directories, so the attributes are given through DOS. They are what
  // separates DirCount from DirCountAll below.
  ASSERT_EQ(pc.dos->SetAttributes("C:\\TBX\\HIDDEN", pc::dos::kHidden), 0);
  ASSERT_EQ(pc.dos->SetAttributes("C:\\TBX\\ARCHIVED", pc::dos::kArchive), 0);
  EXPECT_EQ(FileExists(*pc.lib, "C:\\TBX\\INHALT.EXE"), -1);
  EXPECT_EQ(FileExists(*pc.lib, "c:\\tbx\\nothere.exe"), 0);
  // A missing file in an existing directory is an ordinary answer and leaves no error, unlike the
  // missing directory further down, which gives 76.
  EXPECT_EQ(DosError(*pc.lib), 0);
  EXPECT_EQ(FileCount(*pc.lib, "C:\\TBX\\*.*"), 2);
  EXPECT_EQ(FileCount(*pc.lib, "C:\\EMPTY\\*.*"), 0);
  EXPECT_EQ(DosError(*pc.lib), 0);
  EXPECT_EQ(DirCount(*pc.lib, "C:\\TBX\\*.*"), 1);     // KP11 only
  EXPECT_EQ(DirCountAll(*pc.lib, "C:\\TBX\\*.*"), 3);  // hidden and archived ones too
  EXPECT_EQ(FileCount(*pc.lib, "C:\\NODIR\\*.*"), 0);
  EXPECT_EQ(WhichError(*pc.lib), 76);
  EXPECT_EQ(GetDir(*pc.lib, "C"), "\\");
  ChangeDir(*pc.lib, "C:\\tbx");
  EXPECT_EQ(DosError(*pc.lib), 0);
  // An empty drive means the current one. The path comes back in capitals although it was entered
  // in small letters.
  EXPECT_EQ(GetDir(*pc.lib, ""), "\\TBX");
  ChangeDir(*pc.lib, "C:\\NOWHERE");
  EXPECT_EQ(WhichError(*pc.lib), 76);
  // The failed change before this left \TBX current, so three steps up are two more than there are
  // levels.
  ChangeDir(*pc.lib, "..\\..\\..");
  EXPECT_EQ(GetDir(*pc.lib, "c"), "\\");  // ".." stops at the root
}

TEST(Files, MakeDirRefinesItsFailures) {
  DosLibrary pc;
  pc.c.MakeDir("TBX");
  // A file, not a directory, which loses its write permission on the host in the next statement.
  // DOS then sees the name as read-only, and MakeDir must report 87 instead of the 75 for a name
  // that merely exists.
  pc.c.Write("RO", "");
  ::chmod((pc.c / "RO").c_str(), 0444);
  MakeDir(*pc.lib, "C:\\TBX\\KP11");
  EXPECT_EQ(DosError(*pc.lib), 0);
  EXPECT_TRUE(pc.c.Exists("TBX/KP11"));
  MakeDir(*pc.lib, "C:\\TBX");
  EXPECT_EQ(WhichError(*pc.lib), 75);  // exists
  MakeDir(*pc.lib, "C:\\RO");
  EXPECT_EQ(WhichError(*pc.lib), 87);  // exists read-only
  // A full root directory: a RAM disk's root holds 64 entries.
  for (int i = 0; i < 64; ++i) pc.d.Write("F" + std::to_string(i), "");
  MakeDir(*pc.lib, "D:\\ONEMORE");
  EXPECT_EQ(WhichError(*pc.lib), 67);
}

TEST(Files, Drives) {
  DosLibrary pc;
  EXPECT_EQ(GetDrive(*pc.lib), 'C');
  EXPECT_EQ(LastDrive(*pc.lib), 'E');
  // Asked a second time because LastDrive must leave the current drive as it was. The same pairing
  // is checked later with E as the current drive.
  EXPECT_EQ(GetDrive(*pc.lib), 'C');
  SetDrive(*pc.lib, "");
  // An empty argument and a drive that does not exist are different failures: 82 here, 77 for Q,
  // and neither moves the current drive.
  EXPECT_EQ(WhichError(*pc.lib), 82);
  SetDrive(*pc.lib, "q");
  EXPECT_EQ(WhichError(*pc.lib), 77);
  EXPECT_EQ(GetDrive(*pc.lib), 'C');
  SetDrive(*pc.lib, "e:");
  EXPECT_EQ(DosError(*pc.lib), 0);
  EXPECT_EQ(GetDrive(*pc.lib), 'E');
  EXPECT_EQ(LastDrive(*pc.lib), 'E');
  // Labels come back padded with spaces to 11 characters, here 7 and 4 spaces.
  EXPECT_EQ(GetVolumeLabel(*pc.lib, "C"), "TBX 1-1    ");
  // An empty argument asks about the current drive, now E, which has no label; that counts as not
  // found (53).
  EXPECT_EQ(GetVolumeLabel(*pc.lib, ""), "");
  EXPECT_EQ(WhichError(*pc.lib), 53);
  EXPECT_EQ(DiskSize(*pc.lib, "C"), 64 * 1024 * 1024);
  // The setting free=1 for drive D means one kilobyte.
  EXPECT_EQ(DiskFree(*pc.lib, "D"), 1024);
  // Starting at 1 shows that the failed call sets the outputs to 0. The values are unsigned, so
  // their sum is 0 only if all four are.
  std::uint16_t bps = 1, spc = 1, free_clusters = 1, total = 1;
  GetDiskInfo(*pc.lib, "Q", bps, spc, free_clusters, total);
  EXPECT_EQ(WhichError(*pc.lib), 77);
  EXPECT_EQ(bps + spc + free_clusters + total, 0);
  EXPECT_EQ(DiskFree(*pc.lib, "Q"), 0);
}

TEST(Files, ListsAndFileInfo) {
  DosLibrary pc;
  pc.c.Write("TBX/QV-TEXT.TXT", std::string(1234, 'x'));
  pc.c.Write("TBX/NEU.DAT", "12");
  pc.c.MakeDir("TBX/KP11");
  pc.c.MakeDir("TBX/KP12");
  DosLibrary::Stamp(pc.c / "TBX/QV-TEXT.TXT", 1994, 3, 5, 14, 7);
  DosLibrary::Stamp(pc.c / "TBX/NEU.DAT", 2001, 12, 24, 0, 5);
  // A line takes 37 characters. The slot of 40 shows that the rest of a longer element is left
  // alone, and the one of 37 that an exact fit is enough.
  std::vector<std::string> list = {"C:\\TBX\\*.*", std::string(40, '#'), std::string(37, '#')};
  ReadFileList(*pc.lib, list);
  EXPECT_EQ(DosError(*pc.lib), 0);
  // The entries are in name order although QV-TEXT.TXT was written first. Five past midnight is
  // shown as 12:05a.
  EXPECT_EQ(list[1], "NEU.DAT             2 12-24-01 12:05a###");
  EXPECT_EQ(list[2], "QV-TEXT.TXT      1234 03-05-94 02:07p");
  // The lines of the hours around noon and midnight.
  DosLibrary::Stamp(pc.c / "TBX/NEU.DAT", 1994, 3, 5, 12, 0);
  list = {"C:\\TBX\\NEU.DAT", std::string(37, ' ')};
  ReadFileList(*pc.lib, list);
  // The time begins at offset 31: 21 characters for name and size, 8 for the date, and a space
  // after each.
  EXPECT_EQ(list[1].substr(31), "12:00p");
  DosLibrary::Stamp(pc.c / "TBX/NEU.DAT", 1994, 3, 5, 23, 59);
  ReadFileList(*pc.lib, list);
  EXPECT_EQ(list[1].substr(31), "11:59p");

  // A name needs 12 characters, so the second slot is too short for one. The call reports 83,
  // keeps the name it has already stored and leaves the short element as it was.
  std::vector<std::string> dirs = {"C:\\TBX\\*.*", std::string(12, ' '), "short"};
  ReadDirNames(*pc.lib, dirs);
  EXPECT_EQ(WhichError(*pc.lib), 83);
  EXPECT_EQ(dirs[1], "KP11        ");
  EXPECT_EQ(dirs[2], "short");
  // The pattern matches a file but no directory, and files do not count here.
  dirs = {"C:\\TBX\\*.TXT", std::string(12, ' ')};
  ReadDirNames(*pc.lib, dirs);
  EXPECT_EQ(WhichError(*pc.lib), 53);  // no directory stored

  // 30 characters have room for two names of 12; the last 6 keep their dots. The string of 24
  // further down is filled exactly.
  std::string far(30, '.');
  ReadDirNamesFar(*pc.lib, "C:\\TBX\\*.*", far);
  EXPECT_EQ(far, "KP11        KP12        ......");
  far.assign(24, '.');
  ReadFileNamesFar(*pc.lib, "C:\\TBX\\*.*", far);
  EXPECT_EQ(far, "NEU.DAT     QV-TEXT.TXT ");
  ReadFileNamesFar(*pc.lib, "C:\\TBX\\*.XYZ", far);
  EXPECT_EQ(WhichError(*pc.lib), 53);

  FileInfoRecord record{};
  GetFileInfo(*pc.lib, "C:\\TBX\\QV-TEXT.TXT", record);
  // Year, month, day, hour, minute and second come first, then the size of 1234 bytes; the last
  // element is the attribute byte, 0x20 for archive.
  EXPECT_EQ(record, (FileInfoRecord{1994, 3, 5, 14, 7, 0, 1234, 0, 0x20}));
  GetFileInfo(*pc.lib, "C:\\TBX\\NONE.TXT", record);
  // A year of 0 marks a file that was not found, and replaces the values of the call before.
  EXPECT_EQ(record[0], 0);
  EXPECT_EQ(WhichError(*pc.lib), 53);
}

TEST(Files, CopyFile) {
  DosLibrary pc;
  pc.c.Write("SRC.DAT", std::string(3000, 'q'));
  DosLibrary::Stamp(pc.c / "SRC.DAT", 1994, 3, 5, 14, 7);
  std::int16_t stage = -1;
  // The buffer of 64 characters is refused and the one of 100 accepted. Since 100 is far less than
  // the 3000 bytes of the file, the copy has to go in many pieces.
  std::string small(64, ' '), buffer(100, ' ');
  CopyFile(*pc.lib, "C:\\SRC.DAT", "C:\\DST.DAT", small, stage);
  EXPECT_EQ(stage, 0);
  EXPECT_EQ(WhichError(*pc.lib), 83);
  EXPECT_FALSE(pc.c.Exists("DST.DAT"));
  CopyFile(*pc.lib, "C:\\NONE.DAT", "C:\\DST.DAT", buffer, stage);
  // The stages tell where a copy ended: 0 for a refused buffer, 1 for a source that cannot be
  // opened, and 2 once the target is involved, which includes success.
  EXPECT_EQ(stage, 1);
  EXPECT_EQ(WhichError(*pc.lib), 53);
  CopyFile(*pc.lib, "C:\\SRC.DAT", "C:\\NODIR\\DST.DAT", buffer, stage);
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(WhichError(*pc.lib), 76);
  CopyFile(*pc.lib, "C:\\SRC.DAT", "c:\\dst.dat", buffer, stage);
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(DosError(*pc.lib), 0);
  EXPECT_EQ(pc.c.Read("DST.DAT"), std::string(3000, 'q'));
  FileInfoRecord record{};
  // The target carries the date and time of the source, not those of the copying.
  GetFileInfo(*pc.lib, "C:\\DST.DAT", record);
  EXPECT_EQ(record[0], 1994);
  EXPECT_EQ(record[4], 7);
  // A full disk: the partial target is deleted.
  CopyFile(*pc.lib, "C:\\SRC.DAT", "D:\\DST.DAT", buffer, stage);
  // The 3000 bytes cannot fit into the 1024 free on D. The free space is checked afterwards too,
  // because the deleted target must give back all it had taken.
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(WhichError(*pc.lib), 61);
  EXPECT_FALSE(pc.d.Exists("DST.DAT"));
  EXPECT_EQ(DiskFree(*pc.lib, "D"), 1024);
  // A write-protected target: 70, nothing created, break checking put back.
  pc::Regs r;
  // Service 0x33 with AL = 1 sets DOS break checking from DL. It is switched on first, so that the
  // check at the end would notice a failed copy that left it off.
  r.ax = 0x3301;
  r.set_dl(1);
  pc.machine->Int(0x21, r);
  CopyFile(*pc.lib, "C:\\SRC.DAT", "B:\\DST.DAT", buffer, stage);
  EXPECT_EQ(WhichError(*pc.lib), 70);
  EXPECT_FALSE(pc.b.Exists("DST.DAT"));
  EXPECT_TRUE(pc.dos->break_flag());
}

// Turns a function into a program the machine can run, so that a test can write a program's body
// in place. The bodies below capture local variables by reference and must run while those exist.
class LambdaProgram : public pc::Program {
 public:
  using Body = std::function<pc::ExitStatus(pc::Machine&, const std::string&)>;
  explicit LambdaProgram(Body body) : body_(std::move(body)) {}
  pc::ExitStatus Run(pc::Machine& m, const std::string& tail) override { return body_(m, tail); }

 private:
  Body body_;
};

TEST(ProgramExec, RunProgramGivesMemoryBackAndReturnsTheStatus) {
  DosLibrary pc;
  pc::Machine& m = *pc.machine;
  std::string child_tail;
  std::uint32_t free_in_child = 0;
  // Returned by the child at each run; the installer changes it between runs to choose the next
  // exit status.
  pc::ExitStatus child_status;
  m.programs().Add("child", [&] {
    return std::make_unique<LambdaProgram>([&](pc::Machine& mm, const std::string& tail) {
      child_tail = tail;
      // The command tail in the PSP: length byte, characters, carriage return.
      pc::Memory& mem = mm.memory();
      // The PSP in force while the child runs is the child's own. Its length byte at 0x80 leaves
      // out the carriage return, which follows the last character.
      const std::uint16_t psp = mm.Attachment<pc::Dos>()->current_psp();
      const std::uint8_t n = mem.Read8(psp, 0x80);
      EXPECT_EQ(n, tail.size());
      EXPECT_EQ(mem.Read8(psp, static_cast<std::uint16_t>(0x81 + n)), 0x0D);
      free_in_child = mm.Attachment<pc::Dos>()->FreeMemoryBytes();
      return child_status;
    });
  });
  // The file's contents name the registered program, so running LHA.EXE on drive C starts the
  // child above.
  pc.c.Write("LHA.EXE", pc::ProgramRegistry::ProgramFileText("child"));
  std::vector<std::function<void(Library&)>> checks;
  std::uint32_t free_before = 0, free_after = 0;
  // RunProgram is called from inside a running program, as it has to give back and recover memory
  // belonging to its caller. Nothing registered here runs until RunTopLevel starts the installer.
  m.programs().Add("installer", [&] {
    return std::make_unique<LambdaProgram>([&](pc::Machine& mm, const std::string&) {
      Library lib(mm);
      pc::Dos& dos = *mm.Attachment<pc::Dos>();
      const std::uint32_t vector = mm.Vector(0x24);
      free_before = dos.FreeMemoryBytes();
      // The tail area of the PSP has 128 bytes. Less the length byte and the carriage return, 126
      // characters remain, so 74 of the 200 are cut off.
      EXPECT_EQ(RunProgram(lib, "C:\\LHA.EXE", std::string(200, 't')), 0);
      EXPECT_EQ(child_tail, std::string(126, 't'));
      EXPECT_EQ(DosError(lib), 0);
      free_after = dos.FreeMemoryBytes();
      EXPECT_EQ(mm.Vector(0x24), vector);
      EXPECT_EQ(RunProgram(lib, "C:\\LHA.EXE", ""), 0);
      EXPECT_EQ(child_tail, "");
      child_status.code = 3;
      EXPECT_EQ(RunProgram(lib, "LHA.EXE", "e A:TBX.LZH D:\\TBX\\"), 3);
      EXPECT_EQ(child_tail, "e A:TBX.LZH D:\\TBX\\");
      child_status.kind = pc::ExitKind::kBreak;
      // The high byte tells how the child ended and the low byte is its exit code: 1 for a break
      // and the code 3 set before give 0x103.
      EXPECT_EQ(RunProgram(lib, "LHA.EXE", ""), 0x103);
      // When the child cannot be started, the result is an error code instead of an exit status: 2
      // for a missing file, with 53 from WhichError. An empty name gives 19 and 64.
      EXPECT_EQ(RunProgram(lib, "C:\\NONE.EXE", ""), 2);
      EXPECT_EQ(DosError(lib), -1);
      EXPECT_EQ(WhichError(lib), 53);
      EXPECT_EQ(RunProgram(lib, "", ""), 19);
      EXPECT_EQ(WhichError(lib), 64);
      // The failed starts must leave the memory as it was too, not just the successful runs.
      EXPECT_EQ(dos.FreeMemoryBytes(), free_before);
      return pc::ExitStatus{};
    });
  });
  pc.dos->RunTopLevel("installer", "");
  EXPECT_EQ(free_after, free_before);
  // While the child ran, the memory it took was missing from the free figure.
  EXPECT_EQ(free_in_child, free_before - pc::dos::kProgramImageParagraphs * 16u);
}

// Halts the machine at the first keyboard poll.
struct HaltAtPoll : pc::HostLink {
  void OnPoll(pc::Machine& machine, pc::PollKind) override { machine.RequestHalt("window closed"); }
  std::uint64_t OnIdle(pc::Machine&, std::uint64_t until) override { return until; }
};

TEST(ProgramExec, AChildHaltedAtAPollUnwindsThroughRunProgram) {
  DosLibrary pc;
  pc::Machine& m = *pc.machine;
  m.programs().Add("child", [] {
    return std::make_unique<LambdaProgram>([](pc::Machine& mm, const std::string&) {
      pc::Regs r;
      for (;;) {
        // Service 0x01 looks for a key without waiting for one. The loop has no exit of its own,
        // so the child can end only through the halt.
        r.ax = 0x0100;
        mm.Int(0x16, r);
      }
      return pc::ExitStatus{};
    });
  });
  pc.c.Write("CHILD.EXE", pc::ProgramRegistry::ProgramFileText("child"));
  // Stays false if the halt passes through RunProgram as an exception, and turns true if
  // RunProgram treats it as an ordinary end of the child.
  bool returned = false;
  m.programs().Add("parent", [&] {
    return std::make_unique<LambdaProgram>([&](pc::Machine& mm, const std::string&) {
      Library lib(mm);
      RunProgram(lib, "C:\\CHILD.EXE", "");
      returned = true;
      return pc::ExitStatus{};
    });
  });
  HaltAtPoll host;
  m.SetHost(&host);
  // The halt has to leave the child, RunProgram and the parent before it arrives here.
  EXPECT_THROW(pc.dos->RunTopLevel("parent", ""), pc::MachineHalt);
  EXPECT_FALSE(returned);
  // Once thrown, the halt lets the rest of the unwinding use the machine.
  m.SetHost(nullptr);
  pc::Regs r;
  // Asks for the DOS version, a harmless call that shows interrupts still work after the halt.
  r.ax = 0x3000;
  EXPECT_NO_THROW(m.Int(0x21, r));
}

}  // namespace
}  // namespace sys
