// The archiver: LZH members written here are read back by our extractor and by lhasa, an
// independent implementation, so the format is checked by someone else's code; damaged and
// hostile archives end in errors, never outside a buffer or outside the target directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  // The same 31 bytes twice, so the second line can be coded as a match at distance 31.
  const Bytes text = ToBytes("Molmasse von Wasser: 18 g/mol\r\nMolmasse von Wasser: 18 g/mol\r\n");
  const Bytes big = SampleData(70000, 7);    // more than one 64 KiB block of symbols
  const Bytes noise = SampleData(5000, 99);  // literals and far matches
  const Bytes runs(3000, 'A');               // one long run: overlapping copies
  // The last figure limits the symbols in one block. 65535 is the most a 16-bit count can hold;
  // 500 cuts BIG.BIN into many blocks, so the decoder must read new code tables again and again.
  const std::vector<Case> cases = {
      {"stored-level0", {{"INHALT.EXE", text, "-lh0-", 0}, {"EMPTY.DAT", {}, "-lh0-", 0}}, 65535},
      {"lh5-level0", {{"INSTDAT.DAT", text, "-lh5-", 0}, {"BIG.BIN", big, "-lh5-", 0}}, 65535},
      {"lh5-level2", {{"NOISE.BIN", noise, "-lh5-", 2}, {"RUNS.TXT", runs, "-lh5-", 2}}, 65535},
      {"lh5-small-blocks", {{"BIG.BIN", big, "-lh5-", 0}}, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const Bytes archive = MakeLzh(c.entries, c.block_symbols);
    const auto ours = UnpackAll(archive);
    for (const auto& e : c.entries) EXPECT_EQ(ours.at(e.name), e.data) << e.name;
    // Our own extractor has been checked for this case by now. Going on instead of skipping here
    // lets the remaining cases be checked too.
    if (!HaveLhasa()) continue;
    const fs::path dir = FreshDir(c.tag);
    WriteFile(dir / "a.lzh", archive);
    fs::create_directories(dir / "out");
    // lhasa extracts into the current directory, hence the cd; "e" extracts and "q" keeps it
    // quiet.
    const std::string cmd = "cd '" + (dir / "out").string() + "' && lhasa eq '" +
                            (dir / "a.lzh").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "lhasa rejected " << c.tag;
    for (const auto& e : c.entries)
      EXPECT_EQ(ReadFileAnyCase(dir / "out", e.name), e.data) << e.name;
    fs::remove_all(dir);
  }
  // Comes last so that a missing lhasa is reported without losing the checks above; a failure
  // among them still counts as a failure.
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

// LHA.EXE on the virtual PC: extraction through DOS, and what a full or protected disk leaves.
class LhaProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    floppy = FreshDir("a");
    hard = FreshDir("c");
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // session starts.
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
    // hard_options goes straight behind the path and so begins with a comma, as in ",readonly".
    EXPECT_FALSE(options.settings.Set("drive.C", hard.string() + hard_options));
    EXPECT_FALSE(options.settings.Set("cd", "A:\\"));
    const auto result = host::RunSession(options);
    EXPECT_EQ(result.error, "");
    screen = result.screen;
    // The last "lha " in the log is the one in the end entry: from "end lha 0" the number behind
    // it is read as 0.
    const auto at = result.log.rfind("lha ");
    return at == std::string::npos ? -1 : std::atoi(result.log.c_str() + at + 4);
  }
  fs::path floppy, hard;
  std::string screen;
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

}  // namespace
