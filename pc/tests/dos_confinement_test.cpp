// No DOS path leaves its drive's folder, even while someone else changes the folder: a name
// swapped for a link that leads out, or for a pipe, between DOS's look at the listing and its
// open is neither read, nor written, nor waited on. Each test runs with the kernel resolving
// paths beneath the folder (openat2) and with the walk one name at a time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos/host_folder.h"
#include "pc/machine.h"
#include "pc/tests/dos_test_util.h"

namespace {

using pc::testing::TempDir;
namespace dos = pc::dos;
namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

std::size_t EntryCount(const std::string& dir) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Puts `make` (which builds the new entry under `temporary`) in place of `name` in one rename,
// as `mv -fT` does.
void Replace(const std::string& name, const std::string& temporary,
             const std::function<void(const std::string&)>& make) {
  ::unlink(temporary.c_str());
  make(temporary);
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(name, ec))) fs::remove_all(name);  // no rename over it
  ASSERT_EQ(std::rename(temporary.c_str(), name.c_str()), 0) << name;
}

void MakeLink(const std::string& target, const std::string& at) {
  ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
}

// A program that tells that it ran.
class Child : public pc::Program {
 public:
  explicit Child(bool& ran) : ran_(ran) {}
  pc::ExitStatus Run(pc::Machine&, const std::string&) override {
    ran_ = true;
    return {};
  }

 private:
  bool& ran_;
};

class Confinement : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    hooks.walk_only = GetParam();
    pc::SetHostFileSystemHooks(hooks);
    outside.Write("secret.txt", "SECRET");
    outside.Write("PROG.EXE", pc::ProgramRegistry::ProgramFileText("child"));
    ::chmod((outside / "secret.txt").c_str(), 0644);
    pc::Settings s;
    EXPECT_FALSE(s.Set("drive.C", c.path()));
    machine = std::make_unique<pc::Machine>(s);
    dos = machine->Attachment<pc::Dos>();
    machine->programs().Add("child", [this] { return std::make_unique<Child>(child_ran); });
  }
  void TearDown() override { pc::SetHostFileSystemHooks({}); }

  // Swaps `name` (below C:) by `make` the first time DOS is about to open it or a path
  // through it.
  void SwapBeforeOpen(const std::string& name, std::function<void(const std::string&)> make) {
    swapped = false;
    pc::HostFileSystemHooks h = hooks;
    h.before_open = [this, name, make](std::string_view rel) {
      if (swapped || (rel != name && rel.substr(0, name.size() + 1) != name + "/")) return;
      swapped = true;
      Replace(c / name, c / ".swap", make);
    };
    pc::SetHostFileSystemHooks(h);
  }
  void NoMoreSwaps() { pc::SetHostFileSystemHooks(hooks); }

  // What DOS reads of a file, or "" when it cannot open it.
  std::string ReadWhole(const std::string& path) {
    std::uint16_t h, n;
    if (dos->Open(path, dos::kOpenRead, h)) return "";
    std::string out;
    std::vector<std::uint8_t> buf(64);
    while (dos->Read(h, buf, n) == 0 && n > 0) out.append(buf.begin(), buf.begin() + n);
    dos->Close(h);
    return out;
  }
  std::uint16_t CreateAndWrite(const std::string& path, const std::string& text) {
    std::uint16_t h, n;
    if (auto err = dos->Create(path, 0, h)) return err;
    dos->Write(h, Bytes(text), n);
    dos->Close(h);
    return 0;
  }
  void ExpectOutsideUntouched() {
    EXPECT_EQ(outside.Read("secret.txt"), "SECRET");
    struct stat st;
    ASSERT_EQ(::stat((outside / "secret.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(EntryCount(outside.path()), 2u);
  }

  pc::HostFileSystemHooks hooks;
  TempDir outside, c;
  std::unique_ptr<pc::Machine> machine;
  pc::Dos* dos = nullptr;
  bool swapped = false;
  bool child_ran = false;
};

TEST_P(Confinement, LinksThatStayInsideWorkAndOthersDoNot) {
  c.Write("sub/in.txt", "inside");
  const std::string out_rel = fs::relative(outside.path(), c.path()).string();
  struct Case {
    const char* name;
    std::string target;
    const char* read_as;  // the DOS path read through it
    bool inside;
  } cases[] = {
      {"REL.TXT", "sub/in.txt", "REL.TXT", true},
      {"ABS.TXT", c / "sub/in.txt", "ABS.TXT", true},
      {"UPDOWN.TXT", "sub/../sub/./in.txt", "UPDOWN.TXT", true},
      {"CHAIN.TXT", "REL.TXT", "CHAIN.TXT", true},
      {"DIRLINK", "sub", "DIRLINK\\IN.TXT", true},
      {"ABSDIR", c.path(), "ABSDIR\\SUB\\IN.TXT", true},
      {"sub/UP.TXT", "../sub/in.txt", "SUB\\UP.TXT", true},
      {"OUT.TXT", outside / "secret.txt", "OUT.TXT", false},
      {"UPOUT.TXT", out_rel + "/secret.txt", "UPOUT.TXT", false},
      {"SUBUP.TXT", "sub/../" + out_rel + "/secret.txt", "SUBUP.TXT", false},
      {"OUTDIR", outside.path(), "OUTDIR\\SECRET.TXT", false},
      {"ROOTUP", "..", "ROOTUP", false},
      {"LOOP.TXT", "LOOP.TXT", "LOOP.TXT", false},
  };
  for (const Case& k : cases) MakeLink(k.target, c / k.name);
  std::vector<std::string> listed;
  dos::FindBlock b;
  for (auto err = dos->FindFirst("*.*", 0x37, b); err == 0; err = dos->FindNext(b))
    listed.push_back(b.name());
  EXPECT_EQ(listed, (std::vector<std::string>{"ABS.TXT", "ABSDIR", "CHAIN.TXT", "DIRLINK",
                                              "REL.TXT", "SUB", "UPDOWN.TXT"}));
  for (const Case& k : cases) {
    EXPECT_EQ(ReadWhole(k.read_as), k.inside ? "inside" : "") << k.name << " -> " << k.target;
  }
  // A write through a link inside lands inside; one through a link out is refused.
  EXPECT_EQ(CreateAndWrite("REL.TXT", "neu"), 0);
  EXPECT_EQ(c.Read("sub/in.txt"), "neu");
  EXPECT_NE(CreateAndWrite("OUT.TXT", "overwritten"), 0);
  EXPECT_NE(CreateAndWrite("OUTDIR\\NEW.TXT", "x"), 0);
  ExpectOutsideUntouched();
}

// Each service, with the name it uses swapped for a link out right before DOS opens it.
TEST_P(Confinement, ANameSwappedForALinkOutBeforeTheOpenIsRefused) {
  const std::string secret = outside / "secret.txt";
  auto link_to = [](const std::string& target) {
    return [target](const std::string& at) { MakeLink(target, at); };
  };
  struct Case {
    const char* what;
    std::string swap;  // below C:
    std::string target;
    std::function<bool()> safe;  // the call's outcome is the safe one
  } cases[] = {
      {"open to read", "A.TXT", secret,
       [&] {
         std::uint16_t h;
         return dos->Open("A.TXT", dos::kOpenRead, h) != 0;
       }},
      {"open to write", "A.TXT", secret,
       [&] {
         std::uint16_t h;
         return dos->Open("A.TXT", dos::kOpenReadWrite, h) != 0;
       }},
      {"create over it", "A.TXT", secret, [&] { return CreateAndWrite("A.TXT", "member") != 0; }},
      {"create the temporary file", "LHA$$$$$.TMP", secret,
       [&] { return CreateAndWrite("LHA$$$$$.TMP", "member") != 0; }},
      {"create new", "NEW.TXT", secret,
       [&] {
         std::uint16_t h;
         return dos->CreateNew("NEW.TXT", 0, h) != 0;
       }},
      {"make read-only", "A.TXT", secret,
       [&] {
         dos->SetAttributes("A.TXT", dos::kReadOnly);
         return true;
       }},
      {"delete it", "A.TXT", secret, [&] { return dos->Delete("A.TXT") == 0; }},
      {"run a program", "A.EXE", outside / "PROG.EXE",
       [&] { return dos->Exec("A.EXE", "") != 0 && !child_ran; }},
      {"search a directory", "SUB", outside.path(),
       [&] {
         dos::FindBlock b;
         for (auto err = dos->FindFirst("SUB\\*.*", 0x37, b); err == 0; err = dos->FindNext(b)) {
           if (b.name() != "." && b.name() != "..") return false;
         }
         return true;
       }},
      {"create in a directory", "SUB", outside.path(),
       [&] { return CreateAndWrite("SUB\\NEW.TXT", "x") != 0; }},
      {"make a directory in it", "SUB", outside.path(),
       [&] { return dos->MakeDirectory("SUB\\D") != 0; }},
      {"rename into it", "SUB", outside.path(),
       [&] { return dos->Rename("A.TXT", "SUB\\MOVED.TXT") != 0; }},
  };
  for (const Case& k : cases) {
    for (const char* name : {"A.TXT", "A.EXE", "LHA$$$$$.TMP", "NEW.TXT", "SUB"})
      fs::remove_all(c / name);
    c.Write("A.TXT", "NORMAL");
    c.Write("A.EXE", pc::ProgramRegistry::ProgramFileText("child"));
    c.Write("LHA$$$$$.TMP", "old");
    c.MakeDir("SUB");
    SwapBeforeOpen(k.swap, link_to(k.target));
    EXPECT_TRUE(k.safe()) << k.what;
    EXPECT_TRUE(swapped) << k.what;
    NoMoreSwaps();
    ExpectOutsideUntouched();
  }
}

// Runs `call` and gives it a bounded time: a call that blocks in a pipe's open is let go by
// opening the pipe's other end and counts as blocked.
bool RunsWithoutBlocking(const std::function<void()>& call, const std::string& fifo) {
  auto done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) return true;
  for (int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
    const int fd = ::open(fifo.c_str(), flags);
    if (fd >= 0) ::close(fd);
  }
  done.wait();
  return false;
}

TEST_P(Confinement, ANameSwappedForAPipeIsNeitherOpenedNorWaitedOn) {
  auto fifo = [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); };
  struct Case {
    const char* what;
    std::function<std::uint16_t()> call;
  } cases[] = {
      {"open to read",
       [&] {
         std::uint16_t h;
         return dos->Open("A.TXT", dos::kOpenRead, h);
       }},
      {"open to write",
       [&] {
         std::uint16_t h;
         return dos->Open("A.TXT", dos::kOpenWrite, h);
       }},
      {"create over it",
       [&] {
         std::uint16_t h;
         return dos->Create("A.TXT", 0, h);
       }},
      {"run it", [&] { return dos->Exec("A.TXT", ""); }},
  };
  for (const Case& k : cases) {
    fs::remove(c / "A.TXT");
    c.Write("A.TXT", "NORMAL");
    SwapBeforeOpen("A.TXT", fifo);
    std::uint16_t error = 0;
    EXPECT_TRUE(RunsWithoutBlocking([&] { error = k.call(); }, c / "A.TXT")) << k.what;
    EXPECT_NE(error, 0) << k.what;
    EXPECT_TRUE(swapped) << k.what;
    NoMoreSwaps();
  }
}

// A name flipped by a neighbour in a loop, as fast as it goes, while DOS uses it some hundreds
// of times: no outside byte is read or written and no call waits on a pipe.
class Flipper {
 public:
  Flipper(std::function<void()> one, std::function<void()> other)
      : thread_([this, one, other] {
          while (!stop_) {
            one();
            other();
            ++flips_;
          }
        }) {
    while (flips_ < 20) std::this_thread::yield();
  }
  ~Flipper() {
    stop_ = true;
    thread_.join();
  }
  int flips() const { return flips_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> flips_{0};
  std::thread thread_;
};

// Some hundreds of runs, and more until both states of the name have been met; a flipper that
// the scheduler holds back is no fault of DOS, so how often each was met is no verdict.
constexpr int kFlipRuns = 300;
constexpr int kMaxFlipRuns = 3000;
bool MoreRuns(int done, int one, int other) {
  return done < kFlipRuns || (done < kMaxFlipRuns && (one == 0 || other == 0));
}

TEST_P(Confinement, ReadsOfANameFlippingToALinkOutNeverShowTheOutside) {
  NoMoreSwaps();
  const std::string name = c / "A.TXT", temporary = c / ".flip", secret = outside / "secret.txt";
  c.Write("A.TXT", "NORMAL");
  int normal = 0, refused = 0;
  {
    Flipper flipper(
        [&] { Replace(name, temporary, [&](auto& at) { MakeLink(secret, at); }); },
        [&] { Replace(name, temporary, [](auto& at) { std::ofstream(at) << "NORMAL"; }); });
    for (int i = 0; MoreRuns(i, normal, refused); ++i) {
      const std::string got = ReadWhole("A.TXT");
      ASSERT_TRUE(got.empty() || got == "NORMAL") << got;
      ++(got == "NORMAL" ? normal : refused);
    }
  }
  ExpectOutsideUntouched();
}

TEST_P(Confinement, ATemporaryFileFlippingToALinkOutIsNeverWrittenThrough) {
  NoMoreSwaps();
  const std::string name = c / "LHA$$$$$.TMP", temporary = c / ".flip";
  const std::string secret = outside / "secret.txt";
  c.Write("inner.tmp", "");
  int written = 0, refused = 0;
  {
    Flipper flipper([&] { Replace(name, temporary, [&](auto& at) { MakeLink("inner.tmp", at); }); },
                    [&] { Replace(name, temporary, [&](auto& at) { MakeLink(secret, at); }); });
    for (int i = 0; MoreRuns(i, written, refused); ++i)
      ++(CreateAndWrite("LHA$$$$$.TMP", "MEMBER") == 0 ? written : refused);
  }
  ExpectOutsideUntouched();
}

TEST_P(Confinement, ANameFlippingToAPipeNeverBlocksAndIsNeverRead) {
  NoMoreSwaps();
  const std::string name = c / "A.TXT", temporary = c / ".flip", pipe = c / ".pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  c.Write("A.TXT", "NORMAL");
  std::atomic<int> runs{0};
  std::atomic<bool> finished{false}, blocked{false};
  // Lets a read that waits on the pipe go (and counts it) when the runs stop moving on.
  std::thread watchdog([&] {
    int seen = -1;
    auto since = std::chrono::steady_clock::now();
    while (!finished) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (runs != seen) {
        seen = runs;
        since = std::chrono::steady_clock::now();
      } else if (blocked || std::chrono::steady_clock::now() - since > std::chrono::seconds(10)) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          blocked = true;
          ::close(fd);
        }
      }
    }
  });
  int normal = 0, refused = 0;
  {
    Flipper flipper(
        [&] {
          Replace(name, temporary,
                  [&](auto& at) { ASSERT_EQ(::link(pipe.c_str(), at.c_str()), 0); });
        },
        [&] { Replace(name, temporary, [](auto& at) { std::ofstream(at) << "NORMAL"; }); });
    for (int i = 0; MoreRuns(i, normal, refused) && !blocked; ++i, ++runs) {
      const std::string got = ReadWhole("A.TXT");
      EXPECT_TRUE(got.empty() || got == "NORMAL") << got;
      ++(got == "NORMAL" ? normal : refused);
    }
  }
  finished = true;
  watchdog.join();
  EXPECT_FALSE(blocked);
}

INSTANTIATE_TEST_SUITE_P(Resolvers, Confinement, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "NameByName" : "Kernel";
                         });

}  // namespace
