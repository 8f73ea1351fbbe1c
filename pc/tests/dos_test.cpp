/*
 * Exercises the DOS layer of a machine whose C: is a temporary host folder, so results can be
 * checked both through DOS calls and by looking at the host files. Most tests build a DosMachine,
 * lay out files with TempDir, then call Dos methods directly or load registers and raise interrupt
 * 0x21. Programs are lambdas registered under a name; a small file holding ProgramFileText for
 * that name lets Exec start them. Keys, printer states and critical-error handlers are set up
 * before the call that is to meet them.
 */
#include "pc/dos/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc/dos/names.h"
#include "pc/machine.h"
#include "pc/tests/dos_test_util.h"

namespace {

using pc::testing::TempDir;
namespace dos = pc::dos;

std::vector<std::uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// A machine with C: on one temporary folder and more drives as asked.
struct DosMachine {
  // The extra pairs are passed to Settings as they stand, and c_options is glued to the folder
  // path, so it has to begin with a comma, as in ",label=TBX 1-1". Set returns something that
  // tests false on success.
  explicit DosMachine(std::vector<std::pair<std::string, std::string>> extra = {},
                      const std::string& c_options = "") {
    pc::Settings s;
    EXPECT_FALSE(s.Set("drive.C", c.path() + c_options));
    for (auto& [key, value] : extra) EXPECT_FALSE(s.Set(key, value));
    machine = std::make_unique<pc::Machine>(s);
    dos = machine->Attachment<pc::Dos>();
  }
  std::string ReadWhole(const std::string& path) {
    std::uint16_t h;
    EXPECT_EQ(dos->Open(path, dos::kOpenRead, h), 0) << path;
    std::string out;
    std::vector<std::uint8_t> buf(100);
    std::uint16_t n;
    while (dos->Read(h, buf, n) == 0 && n > 0) out.append(buf.begin(), buf.begin() + n);
    dos->Close(h);
    return out;
  }
  // Gives 0 on success, otherwise the DOS error. DOS reports a full disk as a short count without
  // an error, so that case is turned into 0xFFFF here. The handle is closed on the failing path
  // too, before the result is worked out.
  std::uint16_t WriteWhole(const std::string& path, const std::string& text) {
    std::uint16_t h, n;
    if (auto err = dos->Create(path, 0, h)) return err;
    auto data = Bytes(text);
    auto err = dos->Write(h, data, n);
    dos->Close(h);
    return err ? err : (n == text.size() ? 0 : 0xFFFF);
  }
  // Any error ends the loop, so a missing directory gives the same empty list as a search without
  // matches. Tests that care about the difference call FindFirst themselves. Names stay in the
  // order DOS returned them, and the comparisons rely on it.
  std::vector<std::string> Find(const std::string& path_spec, std::uint8_t attr) {
    std::vector<std::string> names;
    dos::FindBlock b;
    for (auto err = dos->FindFirst(path_spec, attr, b); err == 0; err = dos->FindNext(b))
      names.push_back(b.name());
    return names;
  }
  // Declared before machine and therefore destroyed after it: the folder outlives the machine that
  // works on it.
  TempDir c;
  std::unique_ptr<pc::Machine> machine;
  pc::Dos* dos = nullptr;
};

class LambdaProgram : public pc::Program {
 public:
  using Body = std::function<pc::ExitStatus(pc::Machine&, const std::string&)>;
  explicit LambdaProgram(Body body) : body_(std::move(body)) {}
  pc::ExitStatus Run(pc::Machine& m, const std::string& tail) override { return body_(m, tail); }

 private:
  Body body_;
};

// The factory keeps its own copy of the body and builds a new LambdaProgram at each start. What
// the body captured by reference must still exist whenever the program runs, which is why tests
// declare those locals before calling Exec.
void AddProgram(pc::Machine& m, const std::string& name, LambdaProgram::Body body) {
  m.programs().Add(name, [body] { return std::make_unique<LambdaProgram>(body); });
}

// The expected form is eleven characters, eight of name and three of extension, padded with
// blanks. Too long parts are cut: "longfilename.text" becomes LONGFILE plus TEX. A '*' fills the
// rest of its part with '?', so "A*.B?" gives A, seven '?', then "B?" and a blank. The umlaut
// literals are split because the following 'e' is a hex digit and would otherwise be read as part
// of \xE1.
TEST(DosNames, FcbFormsAsDosMakesThem) {
  struct Case {
    const char* component;
    bool wildcards;
    const char* fcb;  // nullptr: invalid
  } cases[] = {
      {"readme.txt", false, "README  TXT"},
      {"QV-Text .TXT", false, "QV-TEXT TXT"},  // blanks ending the name part
      {"longfilename.text", false, "LONGFILETEX"},
      {"*.*", true, "???????????"},
      {"A*.B?", true, "A???????B? "},
      {"*.*", false, nullptr},
      {"a+b.txt", false, nullptr},
      {"a b.txt", false, nullptr},  // a blank inside a name
      {"ab.t x", false, nullptr},
      {"a.b.c", false, nullptr},
      {".txt", false, nullptr},
      {"gr\x94\xE1"
       "e.dat",
       false,
       "GR\x99\xE1"
       "E   DAT"},  // umlauts in upper case
  };
  for (const auto& c : cases) {
    auto fcb = dos::ToFcbName(c.component, c.wildcards);
    if (!c.fcb) {
      EXPECT_FALSE(fcb) << c.component;
    } else {
      ASSERT_TRUE(fcb) << c.component;
      EXPECT_EQ(*fcb, c.fcb) << c.component;
    }
  }
  // Host names are judged more strictly than typed ones: a name that would have to be cut gets no
  // DOS form at all, where ToFcbName shortens it.
  EXPECT_FALSE(dos::HostNameToFcb("longfilename.txt"));
  EXPECT_FALSE(dos::HostNameToFcb(".hidden"));
  EXPECT_EQ(dos::HostNameToFcb("inhalt.exe").value_or(""), "INHALT  EXE");
}

TEST(Dos, NamesMatchWithoutCaseAndAreCreatedInUpperCase) {
  DosMachine m;
  m.c.Write("tbx/Inhalt.exe", "x");
  m.c.Write("QV-TEXT.TXT", "qv");
  EXPECT_EQ(m.ReadWhole("C:\\TBX\\INHALT.EXE"), "x");
  EXPECT_EQ(m.ReadWhole("c:\\tbx\\inhalt.EXE"), "x");
  EXPECT_EQ(m.ReadWhole("QV-Text .TXT"), "qv");
  EXPECT_EQ(m.ReadWhole("C:/TBX/inhalt.exe"), "x");  // DOS takes '/' as a separator too
  EXPECT_EQ(m.WriteWhole("c:\\tbx\\neu-file.dat", "n"), 0);
  EXPECT_TRUE(m.c.Exists("tbx/NEU-FILE.DAT"));
  EXPECT_EQ(m.WriteWhole("c:\\tbx\\inhalt.exe", "y"), 0);  // an existing host name is kept
  EXPECT_EQ(m.c.Read("tbx/Inhalt.exe"), "y");
  EXPECT_EQ(m.dos->MakeDirectory("c:\\tbx\\kp14"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(m.c / "tbx/KP14"));
  EXPECT_EQ(m.dos->MakeDirectory("c:\\tbx\\kp14"), dos::kAccessDenied);
  // What DOS makes carries the machine's date and time (5 March 1994, just after power-on),
  // and adding names to a directory leaves its time alone: listings do not depend on the
  // host's clock.
  dos::FindBlock dir, dot, file;
  ASSERT_EQ(m.dos->FindFirst("C:\\TBX\\KP14", dos::kDirectory, dir), 0);
  EXPECT_EQ(dir.date(), dos::PackDate(1994, 3, 5));
  // The hour sits in the top five bits of a DOS time. Comparing only those leaves out the minutes
  // and seconds.
  EXPECT_EQ(dir.time() >> 11, 8);  // 08:00:00
  // Creating a file changes the folder's time on the host, so the "." entry read next would differ
  // from dir if the host's stamp came through.
  EXPECT_EQ(m.WriteWhole("C:\\TBX\\KP14\\NEW.TXT", "n"), 0);
  ASSERT_EQ(m.dos->FindFirst("C:\\TBX\\KP14\\*.*", dos::kDirectory, dot), 0);
  EXPECT_EQ(dot.name(), ".");
  EXPECT_EQ(dot.date(), dir.date());
  EXPECT_EQ(dot.time(), dir.time());
  ASSERT_EQ(m.dos->FindFirst("C:\\TBX\\KP14\\NEW.TXT", 0, file), 0);
  EXPECT_EQ(file.date(), dir.date());
  EXPECT_EQ(file.time(), dir.time());
  EXPECT_EQ(m.dos->ChangeDirectory("\\tbx\\kp14"), 0);
  std::string cwd;
  // Drive 0 means the current drive and 3 means C:. The answer carries neither the drive letter
  // nor a leading backslash.
  EXPECT_EQ(m.dos->GetCurrentDirectory(0, cwd), 0);
  EXPECT_EQ(cwd, "TBX\\KP14");
  EXPECT_EQ(m.dos->ChangeDirectory(".."), 0);
  EXPECT_EQ(m.dos->GetCurrentDirectory(3, cwd), 0);
  EXPECT_EQ(cwd, "TBX");
  EXPECT_EQ(m.dos->ChangeDirectory("NOWHERE"), dos::kPathNotFound);
  std::uint16_t h;
  // The error tells which part is missing: a directory or a drive gives "path not found", a file
  // in an existing directory gives "file not found".
  EXPECT_EQ(m.dos->Open("C:\\NOWHERE\\X.TXT", dos::kOpenRead, h), dos::kPathNotFound);
  EXPECT_EQ(m.dos->Open("C:\\X.TXT", dos::kOpenRead, h), dos::kFileNotFound);
  EXPECT_EQ(m.dos->Open("Q:\\X.TXT", dos::kOpenRead, h), dos::kPathNotFound);
}

// Tries to leave the drive's folder by "..", by absolute paths and by symbolic links, for reading,
// writing, creating, deleting and changing directory. The outside folder holds one known file,
// whose content and lone presence are checked at the end.
TEST(Dos, HostilePathsStayInsideTheDriveFolder) {
  TempDir outside;
  outside.Write("secret.txt", "secret");
  DosMachine m;
  m.c.MakeDir("sub");
  ASSERT_EQ(::symlink(outside.path().c_str(), (m.c / "sub/out").c_str()), 0);
  ASSERT_EQ(::symlink((outside / "secret.txt").c_str(), (m.c / "link.txt").c_str()), 0);
  ASSERT_EQ(::symlink("sub", (m.c / "insub").c_str()), 0);  // a link that stays inside
  // Spelt as DOS would create it: a create must not write through it.
  ASSERT_EQ(::symlink((outside / "secret.txt").c_str(), (m.c / "OUT.TXT").c_str()), 0);
  // The real relative path between the two folders is used, so a lookup that let ".." climb out
  // would find an existing file and the test would notice. With an invented path the open would
  // fail in any case.
  const std::string rel_outside =
      std::filesystem::relative(outside.path(), m.c.path()).string();  // "../tbx-dos-..."
  std::string dos_rel;
  for (char ch : rel_outside) dos_rel += ch == '/' ? '\\' : ch;
  const char* reads[] = {
      "..\\..\\..\\..\\etc\\passwd", "C:\\..\\..\\etc\\passwd", "SUB\\OUT\\SECRET.TXT", "LINK.TXT",
      "C:\\SUB\\..\\..\\SECRET.TXT", "\\\\etc\\passwd",         "C:etc\\passwd"};
  for (const char* p : reads) {
    std::uint16_t h;
    EXPECT_NE(m.dos->Open(p, dos::kOpenRead, h), 0) << p;
  }
  std::uint16_t h;
  EXPECT_NE(m.dos->Open(dos_rel + "\\SECRET.TXT", dos::kOpenRead, h), 0);
  // ".." stops at the root: these land inside the drive's folder.
  EXPECT_EQ(m.WriteWhole("..\\..\\ESCAPE.TXT", "e"), 0);
  EXPECT_TRUE(m.c.Exists("ESCAPE.TXT"));
  EXPECT_EQ(m.WriteWhole("SUB\\OUT\\NEW.TXT", "e"), dos::kPathNotFound);
  EXPECT_NE(m.WriteWhole("OUT.TXT", "overwritten"), 0);
  EXPECT_NE(m.dos->MakeDirectory("OUT.TXT"), 0);
  EXPECT_NE(m.dos->ChangeDirectory("SUB\\OUT"), 0);
  EXPECT_NE(m.dos->Delete("LINK.TXT"), 0);
  // 0x37 asks for directories, hidden and system entries as well, so the link OUT is missing
  // because it leads outside and not because the attribute filter dropped it.
  EXPECT_TRUE(m.Find("SUB\\*.*", 0x37) == (std::vector<std::string>{".", ".."}));
  // The link that stays inside the folder is followed, and ".." after it arrives at the root,
  // where ESCAPE.TXT was written above.
  EXPECT_EQ(m.ReadWhole("INSUB\\..\\ESCAPE.TXT"), "e");
  // Device names are devices in any directory and never host files.
  EXPECT_EQ(m.WriteWhole("NUL", "gone"), 0);
  EXPECT_EQ(m.WriteWhole("C:\\SUB\\nul.txt", "gone"), 0);
  EXPECT_EQ(m.WriteWhole("SUB\\CON\\X.TXT", "x"), dos::kPathNotFound);
  EXPECT_EQ(m.dos->MakeDirectory("PRN"), dos::kAccessDenied);
  EXPECT_EQ(m.WriteWhole("lpt1:", "Seite\r\n"), 0);
  EXPECT_EQ(m.machine->printers().printed(0), "Seite\r\n");
  EXPECT_FALSE(m.c.Exists("NUL") || m.c.Exists("sub/NUL.TXT") || m.c.Exists("PRN"));
  EXPECT_EQ(outside.Read("secret.txt"), "secret");
  // Counts the entries of the outside folder: exactly one means that none of the creates above
  // left a file or directory there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Dos, FindFollowsTheAttributeRules) {
  DosMachine m({}, ",label=TBX 1-1");
  m.c.MakeDir("tbx/kp11");
  m.c.MakeDir("tbx/arch");
  m.c.Write("tbx/a.txt", "1234");
  m.c.Write("tbx/hid.txt", "");
  m.c.Write("tbx/ro.txt", "");
  ::chmod((m.c / "tbx/ro.txt").c_str(), 0444);
  ASSERT_EQ(m.dos->SetAttributes("C:\\TBX\\HID.TXT", dos::kHidden), 0);
  ASSERT_EQ(m.dos->SetAttributes("C:\\TBX\\ARCH", dos::kArchive), 0);
  // 0x27 has the archive, system, hidden and read-only bits but not the directory bit 0x10, so
  // ARCH stays out although its own archive bit is set.
  EXPECT_EQ(m.Find("C:\\TBX\\*.*", 0x27), (std::vector<std::string>{"A.TXT", "HID.TXT", "RO.TXT"}));
  // Without bit 0x02 the hidden file disappears.
  EXPECT_EQ(m.Find("C:\\TBX\\*.*", 0x21), (std::vector<std::string>{"A.TXT", "RO.TXT"}));
  // Asking for directories adds them to the ordinary files. RO.TXT appears although the read-only
  // bit is not in the mask, while HID.TXT still needs its bit.
  EXPECT_EQ(m.Find("C:\\TBX\\*.*", 0x10),
            (std::vector<std::string>{".", "..", "A.TXT", "ARCH", "KP11", "RO.TXT"}));
  // A '*' without a dot leaves the extension blank, so just the names without an extension match,
  // unlike "*.*".
  EXPECT_EQ(m.Find("C:\\TBX\\*", 0x10), (std::vector<std::string>{".", "..", "ARCH", "KP11"}));
  dos::FindBlock b;
  ASSERT_EQ(m.dos->FindFirst("C:\\TBX\\K*.*", 0x10, b), 0);
  EXPECT_EQ(b.attribute(), dos::kDirectory);  // exactly 0x10
  ASSERT_EQ(m.dos->FindFirst("C:\\TBX\\ARCH", 0x10, b), 0);
  EXPECT_EQ(b.attribute(), dos::kDirectory | dos::kArchive);
  ASSERT_EQ(m.dos->FindFirst("C:\\TBX\\RO.TXT", 0x27, b), 0);
  EXPECT_EQ(b.attribute(), dos::kReadOnly | dos::kArchive);
  ASSERT_EQ(m.dos->FindFirst("C:\\TBX\\A.TXT", 0, b), 0);
  EXPECT_EQ(b.size(), 4u);
  EXPECT_EQ(m.dos->FindNext(b), dos::kNoMoreFiles);
  EXPECT_EQ(m.dos->FindFirst("C:\\TBX\\NONE.*", 0x27, b), dos::kFileNotFound);
  EXPECT_EQ(m.dos->FindFirst("C:\\NODIR\\*.*", 0x27, b), dos::kPathNotFound);
  EXPECT_EQ(m.Find("C:\\*.*", dos::kVolumeLabel), (std::vector<std::string>{"TBX 1-1"}));
  // The FCB search with an extended FCB of attribute 8, through the registers.
  auto& mem = m.machine->memory();
  // An extended FCB starts with 0xFF, has the attribute at offset 6, the drive at 7 and the name
  // at 8. Clearing the block first leaves the drive byte at 0, the default drive.
  for (int i = 0; i < 44; ++i) mem.Write8(0x2000, static_cast<std::uint16_t>(i), 0);
  mem.Write8(0x2000, 0, 0xFF);
  mem.Write8(0x2000, 6, dos::kVolumeLabel);
  for (int i = 0; i < 11; ++i) mem.Write8(0x2000, static_cast<std::uint16_t>(8 + i), '?');
  pc::Regs r;
  // Function 0x1A points the transfer area at 2100:0000 and must come before the search, since
  // function 0x11 delivers its match there. The match has the extended layout too, so its name is
  // read from offset 8.
  r.ax = 0x1A00;
  r.ds = 0x2100;
  r.dx = 0;
  m.machine->Int(0x21, r);
  r.ax = 0x1100;
  r.ds = 0x2000;
  r.dx = 0;
  m.machine->Int(0x21, r);
  EXPECT_EQ(r.al(), 0);
  std::string name;
  for (int i = 0; i < 11; ++i)
    name += static_cast<char>(mem.Read8(0x2100, static_cast<std::uint16_t>(8 + i)));
  EXPECT_EQ(name, "TBX 1-1    ");
}

// A critical-error handler of the program's own that records what DOS told it.
struct RecordingHandler {
  // The registers are stored before the answer goes into AL, which on entry holds the drive
  // number. The callback captures this, so the object must stay where it was built. The destructor
  // puts the old vector back before releasing the callback, so the vector does not point at a
  // released address.
  explicit RecordingHandler(pc::Machine& m, std::uint8_t answer) : machine(m) {
    address = m.RegisterCallback([this, answer](pc::Regs& r) {
      calls.push_back(r);
      r.set_al(answer);
    });
    saved = m.Vector(0x24);
    m.SetVector(0x24, address);
  }
  ~RecordingHandler() {
    machine.SetVector(0x24, saved);
    machine.ReleaseCallback(address);
  }
  pc::Machine& machine;
  std::uint32_t address, saved;
  std::vector<pc::Regs> calls;
};

// Checks what a handler finds in its registers: the error code in the low byte of DI, the drive in
// AL, and in AH bit 7 for a character device and bit 0 for a write. Answering "fail" makes the DOS
// call itself return kFailOnInt24. A: and B: share one host folder and differ only in their
// options.
TEST(Dos, CriticalErrorsReachTheInt24Handler) {
  TempDir a;
  DosMachine m(
      {{"drive.A", a.path() + ",floppy,notready"}, {"drive.B", a.path() + ",floppy,readonly"}});
  {
    RecordingHandler handler(*m.machine, dos::kAnswerFail);
    std::string cwd;
    EXPECT_EQ(m.dos->GetCurrentDirectory(1, cwd), dos::kFailOnInt24);
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].di & 0xFF, dos::kCritNotReady);
    EXPECT_EQ(handler.calls[0].al(), 0);  // drive A:
    EXPECT_EQ(handler.calls[0].ah() & 0x80, 0);
    EXPECT_EQ(m.WriteWhole("B:\\X.TXT", "x"), dos::kFailOnInt24);
    ASSERT_EQ(handler.calls.size(), 2u);
    EXPECT_EQ(handler.calls[1].di & 0xFF, dos::kCritWriteProtect);
    EXPECT_EQ(handler.calls[1].ah() & 0x01, 1);  // writing
    EXPECT_EQ(m.dos->extended_error().code, dos::kFailOnInt24);
    EXPECT_FALSE(a.Exists("X.TXT"));
    // The printer out of paper, through a DOS write to PRN.
    m.machine->printers().SetState(0, pc::PrinterState::kPaperOut);
    std::uint16_t h, n;
    ASSERT_EQ(m.dos->Open("PRN", dos::kOpenWrite, h), 0);
    EXPECT_EQ(m.dos->Write(h, Bytes("x"), n), dos::kFailOnInt24);
    ASSERT_EQ(handler.calls.size(), 3u);
    EXPECT_EQ(handler.calls[2].di & 0xFF, dos::kCritOutOfPaper);
    EXPECT_EQ(handler.calls[2].ah() & 0x80, 0x80);  // a character device
  }
  {
    // A retry after the door was closed goes on as if nothing happened.
    pc::Machine& machine = *m.machine;
    pc::Dos& d = *m.dos;
    // The recording handler went out of scope above and restored its vector, so this one is
    // installed on a clean slate. It removes the cause before asking for the retry, and the call
    // then returns 0 to its caller.
    std::uint32_t address = machine.RegisterCallback([&d](pc::Regs& r) {
      d.SetDoorOpen('A', false);
      r.set_al(dos::kAnswerRetry);
    });
    machine.SetVector(0x24, address);
    std::string cwd;
    EXPECT_EQ(d.GetCurrentDirectory(1, cwd), 0);
  }
}

TEST(Dos, FreeSpaceAndAShortWriteOnAFullDisk) {
  TempDir a;
  DosMachine m({{"drive.A", a.path() + ",floppy,size=360,free=2"}});
  dos::DiskSpace space;
  ASSERT_EQ(m.dos->GetFreeSpace(1, space), 0);
  EXPECT_EQ(space.bytes_per_sector, 512);
  EXPECT_EQ(space.sectors_per_cluster, 1);
  // 360 KiB in clusters of one 512-byte sector are 720 clusters, and the 2 KiB set as free are 4.
  EXPECT_EQ(space.total_clusters, 720);
  EXPECT_EQ(space.free_clusters, 4);
  EXPECT_EQ(m.dos->GetFreeSpace(12, space), dos::kInvalidDrive);
  std::uint16_t h, n;
  ASSERT_EQ(m.dos->Create("A:\\BIG.DAT", 0, h), 0);
  // Asking for 3000 bytes with 2048 free still returns 0. The count is the only sign of the full
  // disk, so callers have to compare it with what they asked for.
  EXPECT_EQ(m.dos->Write(h, std::vector<std::uint8_t>(3000, 'x'), n), 0);
  EXPECT_EQ(n, 2048);  // four clusters of 512
  ASSERT_EQ(m.dos->Close(h), 0);
  ASSERT_EQ(m.dos->GetFreeSpace(1, space), 0);
  EXPECT_EQ(space.free_clusters, 0);
  ASSERT_EQ(m.dos->Delete("A:\\BIG.DAT"), 0);
  ASSERT_EQ(m.dos->GetFreeSpace(1, space), 0);
  EXPECT_EQ(space.free_clusters, 4);
  // A hard disk on a folder of any size reports a sensible size.
  DosMachine big;
  ASSERT_EQ(big.dos->GetFreeSpace(3, space), 0);
  EXPECT_EQ(
      std::uint32_t(space.total_clusters) * space.sectors_per_cluster * space.bytes_per_sector,
      64u * 1024 * 1024);
}

TEST(Dos, FileHandlesDatesAndTheRegisterInterface) {
  DosMachine m;
  auto& mem = m.machine->memory();
  // The array includes its terminating zero and sizeof counts it, so the loop copies the end mark
  // DOS needs for a name at DS:DX.
  const char path[] = "C:\\DATA.TXT";
  for (std::size_t i = 0; i < sizeof path; ++i)
    mem.Write8(0x3000, static_cast<std::uint16_t>(i), path[i]);
  const std::string text = "Hallo\r\n";
  for (std::size_t i = 0; i < text.size(); ++i)
    mem.Write8(0x3000, static_cast<std::uint16_t>(0x100 + i), text[i]);
  pc::Regs r;
  r.ax = 0x3C00;
  r.cx = 0;
  r.ds = 0x3000;
  r.dx = 0;
  m.machine->Int(0x21, r);
  ASSERT_FALSE(r.carry());
  const std::uint16_t h = r.ax;
  // Handles 0 to 4 are the standard devices, so a program's first own file gets 5 or more.
  EXPECT_GE(h, 5);
  r = {};
  r.ax = 0x4000;
  r.bx = h;
  r.cx = static_cast<std::uint16_t>(text.size());
  r.ds = 0x3000;
  r.dx = 0x100;
  m.machine->Int(0x21, r);
  ASSERT_FALSE(r.carry());
  EXPECT_EQ(r.ax, text.size());
  // Give it 5 March 1994, 14:07 and close.
  r = {};
  // The stamp is set while the file is still open after a write. The search further down shows
  // that closing does not replace it with the current time.
  r.ax = 0x5701;
  r.bx = h;
  r.cx = dos::PackTime(14, 7, 0);
  r.dx = dos::PackDate(1994, 3, 5);
  m.machine->Int(0x21, r);
  r = {};
  r.ax = 0x3E00;
  r.bx = h;
  m.machine->Int(0x21, r);
  ASSERT_FALSE(r.carry());
  // r is not cleared here, so BX still names the handle just closed and the second close has to
  // fail.
  r.ax = 0x3E00;
  m.machine->Int(0x21, r);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, dos::kInvalidHandle);
  EXPECT_EQ(m.c.Read("DATA.TXT"), text);
  dos::FindBlock b;
  ASSERT_EQ(m.dos->FindFirst("DATA.TXT", 0, b), 0);
  EXPECT_EQ(b.date(), dos::PackDate(1994, 3, 5));
  EXPECT_EQ(b.time(), dos::PackTime(14, 7, 0));
  // Seek and read back; a failed call sets the carry and the extended error.
  std::uint16_t fh, n;
  ASSERT_EQ(m.dos->Open("DATA.TXT", dos::kOpenRead, fh), 0);
  std::uint32_t pos;
  // The text has 7 bytes, so two back from the end is position 5, and a read asking for 10 bytes
  // gets the remaining 2.
  ASSERT_EQ(m.dos->Seek(fh, -2, dos::kSeekEnd, pos), 0);
  EXPECT_EQ(pos, 5u);
  std::vector<std::uint8_t> buf(10);
  ASSERT_EQ(m.dos->Read(fh, buf, n), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(m.dos->Write(fh, Bytes("x"), n), dos::kAccessDenied);
  m.dos->Close(fh);
  r = {};
  r.ax = 0x4100;
  r.ds = 0x3000;
  r.dx = 0x200;  // an empty name
  m.machine->Int(0x21, r);
  EXPECT_TRUE(r.carry());
  r = {};
  // Function 0x59 reports the last failure after the fact. The code is that of the failed delete,
  // not the access error left by the write before it.
  r.ax = 0x5900;
  m.machine->Int(0x21, r);
  EXPECT_EQ(r.ax, dos::kPathNotFound);
  // Version and break flag.
  r = {};
  r.ax = 0x3000;
  m.machine->Int(0x21, r);
  EXPECT_EQ(r.al(), 5);
  EXPECT_EQ(r.ah(), 0);
  r.ax = 0x3301;
  r.set_dl(1);
  m.machine->Int(0x21, r);
  r.ax = 0x3300;
  // DL is set to 0 first, so the 1 found afterwards must come from DOS.
  r.set_dl(0);
  m.machine->Int(0x21, r);
  EXPECT_EQ(r.dl(), 1);
}

// Follows one child from start to end: it gets its tail unchanged, takes a fixed image out of free
// memory, and leaves through function 0x4C with a file still open. Afterwards memory, handles and
// exit code are checked from the parent's side.
TEST(Dos, ExecRunsAProgramFileAndGivesItsMemoryBack) {
  DosMachine m;
  std::uint32_t free_in_child = 0;
  std::string tail_seen;
  AddProgram(*m.machine, "child", [&](pc::Machine& machine, const std::string& tail) {
    free_in_child = machine.Attachment<pc::Dos>()->FreeMemoryBytes();
    tail_seen = tail;
    std::uint16_t h;
    machine.Attachment<pc::Dos>()->Create("LEFTOPEN.TXT", 0, h);  // closed when it ends
    pc::Regs r;
    // Function 0x4C in AH with exit code 3 in AL. The parent sees 3 and not the default status
    // returned below.
    r.ax = 0x4C03;
    machine.Int(0x21, r);
    return pc::ExitStatus{};
  });
  m.c.Write("CHILD.EXE", pc::ProgramRegistry::ProgramFileText("child"));
  m.c.Write("NOTPROG.EXE", "MZ...");
  const std::uint32_t free_before = m.dos->FreeMemoryBytes();
  // 576 KiB, or 36864 paragraphs of 16 bytes.
  EXPECT_EQ(free_before, 589824u);
  EXPECT_EQ(m.dos->Exec("C:\\CHILD.EXE", " one two"), 0);
  EXPECT_EQ(tail_seen, " one two");
  EXPECT_EQ(free_in_child, free_before - dos::kProgramImageParagraphs * 16u);
  EXPECT_EQ(m.dos->FreeMemoryBytes(), free_before);
  EXPECT_EQ(m.dos->TakeExitStatus(), 3);
  EXPECT_EQ(m.dos->TakeExitStatus(), 0);  // read once
  EXPECT_EQ(m.dos->Exec("C:\\MISSING.EXE", ""), dos::kFileNotFound);
  EXPECT_EQ(m.dos->Exec("C:\\NOTPROG.EXE", ""), dos::kBadFormat);
  std::uint16_t h;
  EXPECT_EQ(m.dos->Create("C:\\LEFTOPEN.TXT", 0, h), 0);  // not held open by the child
  // The lowest free handle is handed out again, so the child's open file used up none of the
  // parent's.
  EXPECT_EQ(h, 5);
  // Too little memory for a child.
  std::uint16_t seg, largest;
  // Takes all but 0x800 paragraphs (32 KiB): 36864 - 2048 = 34816. The rest is too small for a
  // program image, so Exec has to refuse.
  ASSERT_EQ(m.dos->Allocate(static_cast<std::uint16_t>(free_before / 16 - 0x800), seg, largest), 0);
  EXPECT_EQ(m.dos->Exec("C:\\CHILD.EXE", ""), dos::kInsufficientMemory);
  EXPECT_EQ(m.dos->Free(seg), 0);
  const auto log = m.machine->log().Text();
  // Two blanks stand before "one": the log's separator and the one that begins the tail.
  EXPECT_NE(log.find("start child  one two"), std::string::npos) << log;
}

TEST(Dos, AbortAnsweredToACriticalErrorEndsTheProgram) {
  TempDir a;
  DosMachine m({{"drive.A", a.path() + ",floppy,notready"}});
  bool after = false;
  AddProgram(*m.machine, "reader", [&](pc::Machine& machine, const std::string&) {
    std::uint32_t address =
        machine.RegisterCallback([](pc::Regs& r) { r.set_al(dos::kAnswerAbort); });
    machine.SetVector(0x24, address);
    std::uint16_t h;
    machine.Attachment<pc::Dos>()->Open("A:\\X.TXT", 0, h);
    after = true;
    return pc::ExitStatus{};
  });
  m.c.Write("READER.EXE", pc::ProgramRegistry::ProgramFileText("reader"));
  const std::uint32_t vector = m.machine->Vector(0x24);
  // Exec returns 0 because the program did start. How it ended is told only by the exit status.
  EXPECT_EQ(m.dos->Exec("READER.EXE", ""), 0);
  EXPECT_FALSE(after);
  // The high byte is the way the program ended, 2 for a critical error, and the low byte is the
  // exit code, 0 here. The flag after stays false because the failing Open does not return to the
  // program.
  EXPECT_EQ(m.dos->TakeExitStatus(), 0x200);
  EXPECT_EQ(m.machine->Vector(0x24), vector);  // the parent's handler is back
}

}  // namespace

namespace {

TEST(Machine, CallbacksInUseAreNotHandedOutAgain) {
  pc::Machine m{pc::Settings()};
  int kept_calls = 0;
  const std::uint32_t kept = m.RegisterCallback([&](pc::Regs&) { ++kept_calls; });
  // Registers and releases 5000 callbacks while kept stays registered. If its address were given
  // out again, the call below would reach an empty callback and kept_calls would remain 0.
  for (int i = 0; i < 5000; ++i) m.ReleaseCallback(m.RegisterCallback([](pc::Regs&) {}));
  pc::Regs r;
  EXPECT_TRUE(m.CallFar(kept, r));
  EXPECT_EQ(kept_calls, 1);
}

}  // namespace

namespace {

// Runs three programs that meet a waiting Ctrl+C in different ways: in line input, in an unrelated
// DOS call with BREAK on, and with an interrupt 0x23 handler of their own. The shared counter
// steps shows which of them got past the DOS call.
TEST(Dos, CtrlCEndsTheProgramThroughInt23) {
  DosMachine m;
  int steps = 0;
  AddProgram(*m.machine, "linein", [&](pc::Machine& machine, const std::string&) {
    // Buffered line input: the Ctrl+C typed into it ends the program.
    auto& mem = machine.memory();
    // The first byte of the buffer tells function 0x0A how many characters it may hold.
    mem.Write8(0x5000, 0, 20);
    pc::Regs r;
    r.ax = 0x0A00;
    r.ds = 0x5000;
    r.dx = 0;
    machine.Int(0x21, r);
    ++steps;
    return pc::ExitStatus{};
  });
  AddProgram(*m.machine, "breakon", [&](pc::Machine& machine, const std::string&) {
    pc::Regs r;
    r.ax = 0x3301;
    r.set_dl(1);
    machine.Int(0x21, r);  // BREAK ON: any DOS call sees the Ctrl+C
    // Asking for the current drive reads no keys, so only the BREAK flag can make this call notice
    // the Ctrl+C.
    r.ax = 0x1900;
    machine.Int(0x21, r);
    ++steps;
    return pc::ExitStatus{};
  });
  AddProgram(*m.machine, "ownhand", [&](pc::Machine& machine, const std::string&) {
    // This handler simply returns, and the program then carries on after its DOS call instead of
    // being ended.
    machine.SetVector(0x23, machine.RegisterCallback([&](pc::Regs&) { ++steps; }));
    pc::Regs r;
    r.ax = 0x0B00;
    machine.Int(0x21, r);
    ++steps;
    return pc::ExitStatus{};
  });
  for (const char* name : {"LINEIN", "BREAKON", "OWNHAND"}) {
    // The file names are in upper case, but the registry knows the programs in lower case, so the
    // text inside the file must use that spelling.
    std::string lower = name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
    m.c.Write(std::string(name) + ".EXE", pc::ProgramRegistry::ProgramFileText(lower));
  }
  m.machine->keyboard().Push(static_cast<std::uint16_t>('a'));
  // A key is a scan code in the high byte and a character in the low one: 0x2E is the C key and
  // 0x03 is Ctrl+C.
  m.machine->keyboard().Push(0x2E03);
  EXPECT_EQ(m.dos->Exec("LINEIN.EXE", ""), 0);
  // 0x100 is ending type 1, Ctrl+C, with exit code 0.
  EXPECT_EQ(m.dos->TakeExitStatus(), 0x100);
  m.machine->keyboard().Push(0x2E03);
  EXPECT_EQ(m.dos->Exec("BREAKON.EXE", ""), 0);
  EXPECT_EQ(m.dos->TakeExitStatus(), 0x100);
  // BREAKON left the flag set. It is cleared so that the last program meets the Ctrl+C through
  // function 0x0B itself, which checks for it even with BREAK off.
  m.dos->set_break_flag(false);
  m.machine->keyboard().Push(0x2E03);
  EXPECT_EQ(m.dos->Exec("OWNHAND.EXE", ""), 0);
  EXPECT_EQ(m.dos->TakeExitStatus(), 0);
  EXPECT_EQ(steps, 2);  // the program's handler, then the rest of the program
}

}  // namespace
