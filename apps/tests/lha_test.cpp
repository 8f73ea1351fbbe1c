// The archiver: LZH members written here are read back by our extractor and by lhasa, an
// independent implementation, so the format is checked by someone else's code; damaged and
// hostile archives end in errors, never outside a buffer or outside the target directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "apps/lha/lzh_archive.h"
#include "apps/tests/lzh_writer.h"
#include "apps/tests/program_session.h"
#include "pc/program.h"

namespace {

namespace fs = std::filesystem;
using apps_test::Bytes;
using apps_test::LzhEntry;
using apps_test::MakeLzh;
using apps_test::ReadFile;
using apps_test::SampleData;
using apps_test::ToBytes;
using apps_test::WriteFile;

// The process id, the tag and the test's name keep tests that run at the same time apart. Whatever
// an earlier run left under the same name is removed first, so tests may count the files they
// find.
fs::path FreshDir(const std::string& tag) {
  const fs::path dir =
      fs::temp_directory_path() / ("tbx-lha-" + std::to_string(::getpid()) + "-" + tag + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// lhasa writes the names of level 0 members in small letters.
Bytes ReadFileAnyCase(const fs::path& dir, const std::string& name) {
  // Only the names found on the disk are turned into capitals, so `name` must be given in
  // capitals. The cast to unsigned char is needed because toupper is undefined for negative
  // values.
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string n = entry.path().filename().string();
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (n == name) return ReadFile(entry.path());
  }
  // The failure must be recorded here: the empty result alone would pass for a member such as
  // EMPTY.DAT, whose data is empty.
  ADD_FAILURE() << name << " not extracted";
  return {};
}

// Makes the first header valid again after a test has changed it; without this the checksum would
// be refused before the changed field is looked at. Byte 0 holds the header's length without the
// first two bytes, and byte 1 the sum of the rest modulo 256: with a length of 30, bytes 2 to 31
// are added. It fits the level 0 headers that the tests pass in.
void FixHeaderChecksum(Bytes& archive) {
  unsigned sum = 0;
  for (std::size_t i = 2; i < archive[0] + 2u; ++i) sum += archive[i];
  archive[1] = static_cast<std::uint8_t>(sum);
}

bool HaveLhasa() {
  return std::system("command -v lhasa >/dev/null 2>&1") == 0;
}

// Every member of `archive` unpacked by our code, by name.
std::map<std::string, Bytes> UnpackAll(const Bytes& archive) {
  std::map<std::string, Bytes> out;
  const auto listing = apps::lha::ReadListing(archive);
  EXPECT_EQ(listing.error, "");
  for (const auto& m : listing.members) {
    Bytes data;
    EXPECT_EQ(apps::lha::Unpack(archive, m, data), "") << m.name;
    out[m.name] = data;
  }
  return out;
}

TEST(LzhArchive, MembersRoundTripAndLhasaAgrees) {
  struct Case {
    const char* tag;
    std::vector<LzhEntry> entries;
    unsigned block_symbols;
  };
  const Bytes text = ToBytes("Molmasse von Wasser: 18 g/mol\r\nMolmasse von Wasser: 18 g/mol\r\n");
  const Bytes big = SampleData(70000, 7);    // more than one 64 KiB block of symbols
  const Bytes noise = SampleData(5000, 99);  // literals and far matches
  const Bytes runs(3000, 'A');               // one long run: overlapping copies
  const std::vector<Case> cases = {
      {"stored-level0", {{"INHALT.EXE", text, "-lh0-", 0}, {"EMPTY.DAT", {}, "-lh0-", 0}}, 65535},
      {"lh5-level0", {{"INSTDAT.DAT", text, "-lh5-", 0}, {"BIG.BIN", big, "-lh5-", 0}}, 65535},
      {"lh5-level2", {{"NOISE.BIN", noise, "-lh5-", 2}, {"RUNS.TXT", runs, "-lh5-", 2}}, 65535},
      {"lh5-small-blocks", {{"BIG.BIN", big, "-lh5-", 0}}, 500},
      // A run packed with one-symbol trees, which take no bits; lengths that end in a copy of
      // fewer than 256 bytes, and in a literal.
      {"lh5-runs",
       {{"ZEROS.BIN", Bytes(300000, 0), "-lh5-", 2, apps_test::ZerosLh5(300000)},
        {"TAIL.BIN", Bytes(258, 0), "-lh5-", 0, apps_test::ZerosLh5(258)}},
       65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const Bytes archive = MakeLzh(c.entries, c.block_symbols);
    const auto ours = UnpackAll(archive);
    for (const auto& e : c.entries) EXPECT_EQ(ours.at(e.name), e.data) << e.name;
    if (!HaveLhasa()) continue;
    const fs::path dir = FreshDir(c.tag);
    WriteFile(dir / "a.lzh", archive);
    fs::create_directories(dir / "out");
    const std::string cmd = "cd '" + (dir / "out").string() + "' && lhasa eq '" +
                            (dir / "a.lzh").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "lhasa rejected " << c.tag;
    for (const auto& e : c.entries)
      EXPECT_EQ(ReadFileAnyCase(dir / "out", e.name), e.data) << e.name;
    fs::remove_all(dir);
  }
  if (!HaveLhasa()) GTEST_SKIP() << "lhasa is not installed (scripts/install-deps.sh)";
}

TEST(LzhArchive, ExtractNamesStayInsideTheTargetDirectory) {
  // An empty result means that the name is refused. The path is cut off first, at either kind of
  // slash, and what remains must be a DOS name: at most 8 and 3 characters, one dot, no blank and
  // no device, even with an extension. "TBX\.." leaves "..", which is refused, while
  // "../../etc/passwd" becomes a harmless PASSWD.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"inhalt.exe", "INHALT.EXE"},
      {"TBX\\MENU\\SEITE1.DAT", "SEITE1.DAT"},
      {"../../etc/passwd", "PASSWD"},
      {"C:\\AUTOEXEC.BAT", "AUTOEXEC.BAT"},
      {"..", ""},
      {"TBX\\..", ""},
      {"", ""},
      {"CON", ""},
      {"lpt1.txt", ""},
      {"LANGERNAME.TXT", ""},
      {"A.B.C", ""},
      {"A.TEXT", ""},
      {"BAD NAME", ""},
      {"DIR\\", ""},
  };
  for (const auto& [stored, expected] : cases)
    EXPECT_EQ(apps::lha::ExtractName(stored), expected) << stored;
}

TEST(LzhArchive, DamagedArchivesAreReported) {
  const Bytes data = SampleData(4000, 3);
  const Bytes good = MakeLzh({{"DATA.BIN", data, "-lh5-", 0}});
  const std::size_t data_at = apps::lha::ReadListing(good).members.at(0).data_offset;

  Bytes flipped = good;
  // The header stays valid, so the listing succeeds and only unpacking can notice the damage.
  flipped[data_at + 300] ^= 0x10;
  Bytes bad_checksum = good;
  bad_checksum[1] ^= 1;
  Bytes huge = good;  // an original size far beyond the floppies
  // Byte 14 is the highest byte of the original size, stored low byte first from byte 11: the
  // member now claims more than 2 billion bytes.
  huge[14] = 0x7F;
  FixHeaderChecksum(huge);
  Bytes short_packed = good;  // a packed size that runs past the archive
  // The packed size starts at byte 7, so byte 9 counts in units of 65536: 0x7F claims over 8
  // million bytes in an archive of a few thousand.
  short_packed[9] = 0x7F;
  FixHeaderChecksum(short_packed);

  struct Case {
    const char* what;
    Bytes archive;
    bool header_error;
  };
  const std::vector<Case> cases = {
      {"cut inside the data", Bytes(good.begin(), good.begin() + static_cast<long>(data_at) + 100),
       true},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 10), true},
      {"flipped data bit", flipped, false},
      {"header checksum", bad_checksum, true},
      {"original size", huge, false},
      {"packed size", short_packed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto listing = apps::lha::ReadListing(c.archive);
    // A bad header, or data that runs past the end, is found while listing and yields no member.
    // Damaged data and an excessive original size come out only in Unpack, which must then leave
    // no partial output.
    if (c.header_error) {
      EXPECT_NE(listing.error, "");
      EXPECT_TRUE(listing.members.empty());
      continue;
    }
    ASSERT_EQ(listing.members.size(), 1u);
    Bytes out;
    EXPECT_NE(apps::lha::Unpack(c.archive, listing.members[0], out), "");
    EXPECT_TRUE(out.empty());
  }
}

// Random damage anywhere in stored and compressed members: the sanitizers watch every read.
TEST(LzhArchive, MutatedArchivesNeverCrash) {
  const Bytes base = MakeLzh(
      {{"A.BIN", SampleData(3000, 5), "-lh5-", 0}, {"B.BIN", SampleData(500, 6), "-lh0-", 2}}, 400);
  // A fixed seed gives the same damage on every run, so a failing round can be repeated.
  std::uint32_t x = 12345;
  int unpacked_whole = 0;
  for (int round = 0; round < 600; ++round) {
    Bytes a = base;
    // One to four bytes are overwritten, depending on the round.
    for (int k = 0; k < 1 + round % 4; ++k) {
      x = x * 1103515245u + 12345u;
      a[(x >> 8) % a.size()] = static_cast<std::uint8_t>(x >> 24);
    }
    const auto listing = apps::lha::ReadListing(a);
    for (const auto& m : listing.members) {
      Bytes out;
      if (apps::lha::Unpack(a, m, out).empty()) {
        EXPECT_EQ(out.size(), m.original_size);
        ++unpacked_whole;
      }
    }
  }
  // Without this the test could pass with every archive refused and the size never compared.
  // Damage inside one member's data leaves the other one readable.
  EXPECT_GT(unpacked_whole, 0);
}

// A member comes out in pieces of 32 KB, the first before the rest is unpacked, and a sink that
// says stop ends the unpacking at once.
TEST(LzhArchive, UnpackHandsOnPiecesAndStopsWhenTold) {
  const Bytes data = SampleData(200000, 8);
  for (const char* method : {"-lh0-", "-lh5-"}) {
    SCOPED_TRACE(method);
    const Bytes archive = MakeLzh({{"DATA.BIN", data, method, 0}});
    const auto member = apps::lha::ReadListing(archive).members.at(0);
    Bytes whole;
    std::vector<std::size_t> sizes;
    EXPECT_EQ(apps::lha::Unpack(archive, member,
                                [&](std::span<const std::uint8_t> piece) {
                                  sizes.push_back(piece.size());
                                  whole.insert(whole.end(), piece.begin(), piece.end());
                                  return true;
                                }),
              "");
    EXPECT_EQ(whole, data);
    ASSERT_EQ(sizes.size(), 7u);
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], apps::lha::kPieceSize);

    int calls = 0;
    EXPECT_EQ(apps::lha::Unpack(archive, member,
                                [&](std::span<const std::uint8_t>) {
                                  ++calls;
                                  return false;
                                }),
              apps::lha::kStopped);
    EXPECT_EQ(calls, 1);
  }
}

// A level 2 header whose own CRC fails is refused; what follows it counts only when it proves
// itself by a CRC of its own, or is the end of the archive.
TEST(LzhArchive, DamagedHeaderCrcAndWhatFollows) {
  const Bytes a = MakeLzh({{"A.TXT", ToBytes("a\r\n"), "-lh0-", 2}});
  const Bytes b = MakeLzh({{"B.TXT", SampleData(3000, 4), "-lh5-", 2}});
  const Bytes c2 = MakeLzh({{"C.TXT", ToBytes("c\r\n"), "-lh0-", 2}});
  const Bytes c0 = MakeLzh({{"C.TXT", ToBytes("c\r\n"), "-lh0-", 0}});
  // Each without its end mark; `b` with its name, or its total header size, changed.
  auto body = [](Bytes archive) { return Bytes(archive.begin(), archive.end() - 1); };
  Bytes renamed = body(b), resized = body(b);
  const auto at =
      std::search(renamed.begin(), renamed.end(), std::begin("B.TXT"), std::end("B.TXT") - 1);
  ASSERT_NE(at, renamed.end());
  *at = 'A';
  resized[0] = static_cast<std::uint8_t>(resized[0] + 40);
  auto join = [](std::vector<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const std::string untrusted = "cannot trust what follows a damaged header";
  struct Case {
    const char* what;
    Bytes archive;
    std::vector<std::string> names;  // the members listed, the damaged one marked with "!"
    std::string error;
  };
  const std::vector<Case> cases = {
      {"renamed, then a level 2 header",
       join({body(a), renamed, c2, {0}}),
       {"A.TXT", "!A.TXT", "C.TXT"},
       ""},
      {"renamed, at the end", join({body(a), renamed, {0}}), {"A.TXT", "!A.TXT"}, ""},
      {"renamed, no end mark", join({body(a), renamed}), {"A.TXT", "!A.TXT"}, ""},
      {"renamed, then a level 0 header",
       join({body(a), renamed, c0}),
       {"A.TXT", "!A.TXT"},
       untrusted},
      {"renamed, then bytes after the end mark",
       join({body(a), renamed, {0, 0x1A}}),
       {"A.TXT", "!A.TXT"},
       untrusted},
      {"resized", join({body(a), resized, c2, {0}}), {"A.TXT", "!B.TXT"}, untrusted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto listing = apps::lha::ReadListing(c.archive);
    std::vector<std::string> names;
    for (const auto& m : listing.members) {
      names.push_back((m.damage.empty() ? "" : "!") + m.name);
      Bytes out;
      const std::string why = apps::lha::Unpack(c.archive, m, out);
      EXPECT_EQ(why, m.damage);
      if (!m.damage.empty()) {
        EXPECT_EQ(m.damage, "damaged header (CRC)");
      }
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(listing.error, c.error);
  }
}

// LHA.EXE on the virtual PC: extraction through DOS, and what a full or protected disk leaves.
class LhaProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    floppy = FreshDir("a");
    hard = FreshDir("c");
    std::ofstream(floppy / "LHA.EXE") << pc::ProgramRegistry::ProgramFileText("lha");
  }
  void TearDown() override {
    fs::remove_all(floppy);
    fs::remove_all(hard);
  }
  // Runs LHA with `args` from A:; returns its exit code from the event log (-1 if none).
  int Run(const std::vector<std::string>& args, const std::string& hard_options = "") {
    host::SessionOptions options;
    options.frontend = "headless";
    options.program = "lha";
    options.args = args;
    options.max_seconds = 600;
    EXPECT_FALSE(options.settings.Set("drive.A", floppy.string() + ",floppy"));
    EXPECT_FALSE(options.settings.Set("drive.C", hard.string() + hard_options));
    EXPECT_FALSE(options.settings.Set("cd", "A:\\"));
    host::SessionHooks hooks;
    hooks.after_run = [this](pc::Machine& m) { cycles = m.clock().cycles(); };
    const auto result = host::RunSession(options, hooks);
    EXPECT_EQ(result.error, "");
    screen = result.screen;
    const auto at = result.log.rfind("lha ");
    return at == std::string::npos ? -1 : std::atoi(result.log.c_str() + at + 4);
  }
  fs::path floppy, hard;
  std::string screen;
  std::uint64_t cycles = 0;  // the machine's time at the end of the run
};

TEST_F(LhaProgram, ExtractsIntoTheDirectoryWithoutStoredPaths) {
  const Bytes inhalt = SampleData(6000, 1);
  WriteFile(floppy / "TBX.LZH", MakeLzh({{"tbx\\inhalt.exe", inhalt, "-lh5-", 0},
                                         {"..\\..\\INSTDAT.DAT", ToBytes("x\r\n"), "-lh0-", 2}}));
  fs::create_directories(hard / "TBX");
  EXPECT_EQ(Run({"e", "A:TBX.LZH", "C:\\TBX\\"}), 0) << screen;
  EXPECT_EQ(ReadFile(hard / "TBX" / "INHALT.EXE"), inhalt);
  EXPECT_EQ(ReadFile(hard / "TBX" / "INSTDAT.DAT"), ToBytes("x\r\n"));
  // Counting the entries shows that nothing was written beside TBX, although one stored path
  // climbs two directories up.
  EXPECT_EQ(std::distance(fs::directory_iterator(hard), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(hard / "TBX"), fs::directory_iterator()), 2);
}

TEST_F(LhaProgram, FailuresLeaveOlderFilesWholeAndNoLeftovers) {
  const Bytes data = SampleData(40000, 2);
  Bytes archive =
      MakeLzh({{"GOOD.TXT", ToBytes("gut\r\n"), "-lh0-", 0}, {"KEEP.DAT", data, "-lh5-", 0}});
  // Taken from the intact archive, as the position of the packed data is needed to damage KEEP.DAT
  // and leave both headers alone.
  const auto member = apps::lha::ReadListing(archive).members.at(1);
  archive[member.data_offset + 2000] ^= 0x55;  // KEEP.DAT no longer passes its CRC
  WriteFile(floppy / "BAD.LZH", archive);
  WriteFile(floppy / "BIG.LZH", MakeLzh({{"KEEP.DAT", data, "-lh5-", 0}}));
  WriteFile(hard / "KEEP.DAT", ToBytes("older\r\n"));

  EXPECT_EQ(Run({"e", "A:BAD.LZH", "C:\\"}), 1);
  EXPECT_EQ(ReadFile(hard / "KEEP.DAT"), ToBytes("older\r\n"));
  // A bad member does not stop the others: GOOD.TXT is there although the exit code is 1.
  EXPECT_EQ(ReadFile(hard / "GOOD.TXT"), ToBytes("gut\r\n"));

  EXPECT_EQ(Run({"e", "A:BIG.LZH", "C:\\"}, ",free=16"), 1) << "a full disk";
  EXPECT_EQ(ReadFile(hard / "KEEP.DAT"), ToBytes("older\r\n"));

  EXPECT_EQ(Run({"e", "A:BIG.LZH", "C:\\"}, ",readonly"), 1) << "a protected disk";
  EXPECT_EQ(ReadFile(hard / "KEEP.DAT"), ToBytes("older\r\n"));
  // Just KEEP.DAT and GOOD.TXT: none of the three failed runs left a partial or temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(hard), fs::directory_iterator()), 2);

  // Code 2 means that there was no archive to work on, missing or not named; code 1 that a member
  // failed.
  EXPECT_EQ(Run({"e", "A:MISSING.LZH", "C:\\"}), 2);
  EXPECT_EQ(Run({"x"}), 2);
}

// Members up to the largest size LHA takes come out whole, in many DOS writes; one byte more
// is refused for that member alone.
TEST_F(LhaProgram, MembersUpToTheLargestSizeComeOutWhole) {
  Bytes largest(apps::lha::kMaxOriginalSize);
  for (std::size_t i = 0; i < largest.size(); ++i)
    largest[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  WriteFile(floppy / "MAX.LZH", MakeLzh({{"MAX.BIN", largest, "-lh0-", 0}}));
  EXPECT_EQ(Run({"e", "A:MAX.LZH", "C:\\"}), 0) << screen;
  // Compared inside EXPECT_TRUE so that a failure does not print both files.
  EXPECT_TRUE(ReadFile(hard / "MAX.BIN") == largest);
  fs::remove(hard / "MAX.BIN");

  // A member that claims one byte more.
  Bytes over = MakeLzh({{"OVER.BIN", SampleData(100, 9), "-lh5-", 0},
                        {"SMALL.TXT", ToBytes("klein\r\n"), "-lh0-", 0}});
  const std::uint32_t claimed = apps::lha::kMaxOriginalSize + 1;
  // Writes the claimed size over bytes 11 to 14 of the first header, lowest byte first.
  for (int i = 0; i < 4; ++i) over[11 + i] = static_cast<std::uint8_t>(claimed >> (8 * i));
  FixHeaderChecksum(over);
  WriteFile(floppy / "OVER.LZH", over);
  EXPECT_EQ(Run({"e", "A:OVER.LZH", "C:\\"}), 1);
  EXPECT_NE(screen.find(" OVER.BIN - member too large"), std::string::npos) << screen;
  EXPECT_FALSE(fs::exists(hard / "OVER.BIN"));
  // The member after the refused one is still extracted, which needs the corrected checksum above:
  // a bad header would have stopped the listing.
  EXPECT_EQ(ReadFile(hard / "SMALL.TXT"), ToBytes("klein\r\n"));
}

// A second member renamed like the first is refused and cannot replace the first: in a level 2
// header the name is checked by the header's own CRC, in a level 1 header by its checksum.
TEST_F(LhaProgram, MemberWithADamagedHeaderIsRefused) {
  if (std::system("command -v jlha >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "jlha is not installed (scripts/install-deps.sh)";
  const Bytes first = SampleData(3000, 11), second = ToBytes("zweite Datei\r\n");
  const fs::path files = FreshDir("files");
  WriteFile(files / "AAAA1.BIN", first);
  WriteFile(files / "AAAA2.BIN", second);
  const std::pair<int, std::string> levels[] = {{1, "LHA: damaged header (checksum)"},
                                                {2, " AAAA1.BIN - damaged header (CRC)"}};
  for (const auto& [level, refused] : levels) {
    SCOPED_TRACE(level);
    const std::string lzh = "L" + std::to_string(level) + ".LZH";
    const std::string command = "cd '" + files.string() + "' && jlha a" + std::to_string(level) +
                                "q " + lzh + " AAAA1.BIN AAAA2.BIN >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Bytes archive = ReadFile(files / lzh);
    const std::string stored = "AAAA2.BIN";
    const auto at = std::search(archive.begin(), archive.end(), stored.begin(), stored.end());
    ASSERT_NE(at, archive.end());
    at[4] = '1';
    WriteFile(floppy / lzh, archive);
    fs::remove_all(hard);
    fs::create_directories(hard);

    EXPECT_EQ(Run({"e", "A:" + lzh, "C:\\"}), 1) << screen;
    EXPECT_NE(screen.find(" AAAA1.BIN - Melted"), std::string::npos) << screen;
    EXPECT_NE(screen.find(refused), std::string::npos) << screen;
    EXPECT_EQ(ReadFile(hard / "AAAA1.BIN"), first);
    EXPECT_EQ(std::distance(fs::directory_iterator(hard), fs::directory_iterator()), 1);
  }
  fs::remove_all(files);
}

TEST_F(LhaProgram, MemberNamedLikeTheArchiveIsRefused) {
  const Bytes archive = MakeLzh({{"SELF.LZH", ToBytes("kein Archiv\r\n"), "-lh0-", 0},
                                 {"OTHER.TXT", ToBytes("x\r\n"), "-lh0-", 2}});
  WriteFile(floppy / "SELF.LZH", archive);
  EXPECT_EQ(Run({"e", "A:\\SELF", "A:\\"}), 1) << screen;
  EXPECT_NE(screen.find(" SELF.LZH - name of the archive"), std::string::npos) << screen;
  EXPECT_EQ(ReadFile(floppy / "SELF.LZH"), archive);
  EXPECT_EQ(ReadFile(floppy / "OTHER.TXT"), ToBytes("x\r\n"));
}

// An archive that expands without end: 200 members of 16 MB of zeros, some 60 bytes each, onto a
// drive with room for one. The members that cannot fit are refused before a byte of them is
// unpacked: together they cost less than a quarter of the one member's work (counted in the
// machine's time, which unpacking and writing advance by the bytes they move).
TEST_F(LhaProgram, MembersThatCannotFitAreRefusedAtOnce) {
  constexpr std::size_t kSize = 16u << 20;
  constexpr int kMembers = 200;
  const Bytes one =
      MakeLzh({{"Z001.BIN", Bytes(kSize, 0), "-lh5-", 0, apps_test::ZerosLh5(kSize)}});
  // The member again and again under other names of the same length (a refused device name
  // for members that need no work at all).
  auto archive = [&one](const std::function<std::string(int)>& name) {
    Bytes out;
    for (int i = 1; i <= kMembers; ++i) {
      Bytes member(one.begin(), one.end() - 1);
      const std::string n = name(i);
      std::copy(n.begin(), n.end(), member.begin() + 22);
      FixHeaderChecksum(member);
      out.insert(out.end(), member.begin(), member.end());
    }
    out.push_back(0);
    return out;
  };
  auto numbered = [](int i) {
    char n[16];
    std::snprintf(n, sizeof n, "Z%03d.BIN", i);
    return std::string(n);
  };
  WriteFile(floppy / "MANY.LZH", archive(numbered));
  WriteFile(floppy / "FIRST.LZH",
            archive([&](int i) { return i == 1 ? numbered(i) : std::string("LPT1.BIN"); }));
  WriteFile(floppy / "NONE.LZH", archive([](int) { return std::string("LPT1.BIN"); }));
  const std::string small = ",size=32768,free=24576";  // KiB: room for one member

  EXPECT_EQ(Run({"e", "A:NONE.LZH", "C:\\"}, small), 1);
  const std::uint64_t refusing = cycles;
  EXPECT_EQ(Run({"e", "A:FIRST.LZH", "C:\\"}, small), 1);
  const std::uint64_t one_member = cycles - refusing;
  fs::remove(hard / "Z001.BIN");
  EXPECT_EQ(Run({"e", "A:MANY.LZH", "C:\\"}, small), 1);
  const std::uint64_t the_rest = cycles - refusing - one_member;
  EXPECT_LT(the_rest, one_member / 4) << one_member;
  EXPECT_NE(screen.find(" Z199.BIN - Disk is full (61)"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" Z200.BIN - Disk is full (61)"), std::string::npos) << screen;
  EXPECT_EQ(fs::file_size(hard / "Z001.BIN"), kSize);
  EXPECT_EQ(std::distance(fs::directory_iterator(hard), fs::directory_iterator()), 1);
}

}  // namespace
