// Where printer 1's jobs go by default: into the folder beside the user's drive C when a person
// uses the window or the terminal, nowhere but the event log in a headless run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/package/drive_c_layout.h"
#include "host/session.h"
#include "pc/machine.h"

namespace {

namespace fs = std::filesystem;

// Prints its text on LPT1 (and LPT2 when asked) and ends.
class Prints : public pc::Program {
 public:
  explicit Prints(std::string text, int ports = 1) : text_(std::move(text)), ports_(ports) {}
  pc::ExitStatus Run(pc::Machine& m, const std::string&) override {
    for (int port = 0; port < ports_; ++port)
      for (char c : text_) {
        pc::Regs r;
        r.set_ah(0x00);
        r.set_al(static_cast<std::uint8_t>(c));
        r.dx = static_cast<std::uint16_t>(port);
        m.Int(0x17, r);
      }
    return {};
  }

 private:
  std::string text_;
  int ports_;
};

class PrintoutFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("printout_folder_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    const char* home = std::getenv("TBX_HOME");
    if (home) saved_home_ = home;
    setenv("TBX_HOME", (root_ / "C").c_str(), 1);
    previous_ =
        host::RegisterFrontEnd("terminal", [](pc::Machine&, const std::function<void()>& run) {
          run();
          return std::string();
        });
  }
  void TearDown() override {
    host::RegisterFrontEnd("terminal", previous_);
    if (saved_home_)
      setenv("TBX_HOME", saved_home_->c_str(), 1);
    else
      unsetenv("TBX_HOME");
    fs::remove_all(root_);
  }
  host::SessionResult Run(const std::string& frontend, const std::string& output = "",
                          const std::string& program = "prints-a-page") {
    host::SessionOptions options;
    options.program = program;
    options.frontend = frontend;
    if (!output.empty()) {
      EXPECT_FALSE(options.settings.Set("printer1.output", output));
    }
    if (program == "prints-a-line-twice") {
      EXPECT_FALSE(options.settings.Set("lpt2", "0x278"));
      EXPECT_FALSE(options.settings.Set("printer2", "ready"));
      EXPECT_FALSE(options.settings.Set("printer2.output", output));
    }
    host::SessionHooks hooks;
    hooks.before_run = [](pc::Machine& m) {
      m.programs().Add("prints-a-page",
                       [] { return std::make_unique<Prints>("Seite 1\r\n\x0c\r\n"); });
      m.programs().Add("prints-a-line", [] { return std::make_unique<Prints>("Zeile\r\n"); });
      m.programs().Add("prints-a-line-twice",
                       [] { return std::make_unique<Prints>("Zeile\r\n", 2); });
    };
    return host::RunSession(options, hooks);
  }
  std::vector<std::string> Printouts() const {
    std::vector<std::string> texts;
    if (!fs::is_directory(root_ / "Ausdrucke")) return texts;
    for (const auto& e : fs::directory_iterator(root_ / "Ausdrucke")) {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      texts.push_back(e.path().filename().string().substr(0, 9) + s.str());
    }
    return texts;
  }

  fs::path root_;
  std::optional<std::string> saved_home_;
  host::FrontEndRunner previous_;
};

TEST_F(PrintoutFolder, TheTerminalPrintsBesideDriveCHeadlessOnlyLogs) {
  EXPECT_EQ(host::UserPrintoutFolder(), (root_ / "Ausdrucke").string());
  EXPECT_EQ(Run("headless").exit_status, 0);
  EXPECT_TRUE(Printouts().empty());
  EXPECT_EQ(Run("terminal", "none").exit_status, 0);
  EXPECT_TRUE(Printouts().empty());
  const host::SessionResult r = Run("terminal");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(Printouts(), std::vector<std::string>{"Ausdruck_Seite 1\n\f"});
  // The log is the same either way.
  EXPECT_NE(r.log.find("print LPT1 \"Seite 1\""), std::string::npos);
}

TEST_F(PrintoutFolder, AJobLostAtTheEndIsReportedAndTheHelpListsTheDestinations) {
  // A job that ends with its form feed fails while the program can still be told; one that
  // ends with the program cannot.
  EXPECT_EQ(Run("headless", "command:exit 1").error, "");
  const host::SessionResult r = Run("headless", "command:exit 1", "prints-a-line");
  EXPECT_NE(r.error.find("a print job was lost: LPT1: the command exit 1 failed"),
            std::string::npos)
      << r.error;
  // Every job lost is named.
  const host::SessionResult both = Run("headless", "command:exit 1", "prints-a-line-twice");
  EXPECT_NE(both.error.find("print jobs were lost: LPT1: the command exit 1 failed"),
            std::string::npos)
      << both.error;
  EXPECT_NE(both.error.find("; LPT2: the command exit 1 failed"), std::string::npos) << both.error;
  const std::string help = host::UsageText();
  for (const char* text : {"printer1.output", "text:FILE", "raw:FILE", "folder:DIR", "command:CMD"})
    EXPECT_NE(help.find(text), std::string::npos) << text;
}

}  // namespace
