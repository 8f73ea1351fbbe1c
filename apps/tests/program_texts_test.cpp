// Every text the programs show is code page 437. German texts are written as UTF-8 in the
// source; one that misses its conversion shows its UTF-8 bytes ("gedr├╝ckt"). This test reads
// the sources of the programs, the toolkit, the library and the run time and names every
// string literal with a non-ASCII character that is neither a "..."_cp literal nor handed
// straight to a conversion (Cp(...), FromUtf8(...)) on its line; and it reads the text files
// of the package for UTF-8 bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Whether the text before a literal on its line hands it to a conversion: it ends in "Cp(" or
// "FromUtf8(", maybe followed by other literals and commas.
bool HandedToConversion(std::string before) {
  for (;;) {
    while (!before.empty() && (before.back() == ' ' || before.back() == ',')) before.pop_back();
    if (before.empty() || before.back() != '"') break;
    const std::size_t open = before.rfind('"', before.size() - 2);
    if (open == std::string::npos) return false;
    before.erase(open);
  }
  for (const std::string call : {"Cp(", "FromUtf8("}) {
    if (before.size() >= call.size() &&
        before.compare(before.size() - call.size(), call.size(), call) == 0) {
      return true;
    }
  }
  return false;
}

// The literals of one source file that are shown unconverted, as "line: literal".
std::vector<std::string> UnconvertedLiterals(const std::string& source) {
  std::vector<std::string> found;
  const std::size_t n = source.size();
  std::size_t i = 0;
  auto skip_quoted = [&](char quote) {
    std::size_t j = i + 1;
    while (j < n && source[j] != quote) j += source[j] == '\\' ? 2 : 1;
    return std::min(j, n - 1);
  };
  while (i < n) {
    if (source.compare(i, 2, "//") == 0) {
      i = source.find('\n', i);
      if (i == std::string::npos) break;
    } else if (source.compare(i, 2, "/*") == 0) {
      i = source.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (source[i] == '\'') {
      i = skip_quoted('\'') + 1;
    } else if (source[i] == '"') {
      const std::size_t end = skip_quoted('"');
      const std::string literal = source.substr(i, end - i + 1);
      bool wide = false;
      for (char c : literal) wide = wide || static_cast<unsigned char>(c) >= 0x80;
      if (wide && source.compare(end + 1, 3, "_cp") != 0) {
        const std::size_t line_start = source.rfind('\n', i) + 1;  // npos + 1 is 0
        if (!HandedToConversion(source.substr(line_start, i - line_start))) {
          const auto line = std::count(source.begin(), source.begin() + static_cast<long>(i), '\n');
          found.push_back(std::to_string(line + 1) + ": " + literal);
        }
      }
      i = end + 1;
    } else {
      ++i;
    }
  }
  return found;
}

TEST(ProgramTexts, TheDetectorFindsAnUnconvertedText) {
  const std::string sample =
      "// gedrückt in a comment\n"
      "a(\"gedrückt\"_cp); b(Cp(\"Lösung\")); c(FromUtf8(\"läuft\"));\n"
      "d(\"Taste gedrückt\"); e('x');\n";
  EXPECT_EQ(UnconvertedLiterals(sample), std::vector<std::string>{"3: \"Taste gedrückt\""});
}

TEST(ProgramTexts, EveryShownTextIsConvertedToCodePage437) {
  std::vector<std::string> unconverted;
  for (const char* part : {"apps", "lib", "runtime"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TBX_SOURCE_DIR) / part)) {
      const fs::path& path = entry.path();
      if (path.string().find("/tests/") != std::string::npos) continue;
      if (path.extension() != ".cpp" && path.extension() != ".h") continue;
      std::ifstream in(path, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      for (const auto& literal : UnconvertedLiterals(text.str())) {
        unconverted.push_back(fs::relative(path, TBX_SOURCE_DIR).string() + ":" + literal);
      }
    }
  }
  EXPECT_TRUE(unconverted.empty()) << ::testing::PrintToString(unconverted);
}

// The package's text files (those of drive C and those the manifest copies) hold code page
// 437: a UTF-8 "ü" reads there as "├╝", lead byte 0xC2 or 0xC3 and a byte 0x80 to 0xBF.
TEST(ProgramTexts, ThePackagesTextFilesHoldNoUtf8) {
  const fs::path root(TBX_SOURCE_DIR);
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root / "apps/package/drive_c")) {
    if (entry.is_regular_file() && entry.path().extension() != ".pcx") files.push_back(entry);
  }
  std::ifstream manifest(root / "apps/package/manifest.txt");
  for (std::string line; std::getline(manifest, line);) {
    std::istringstream words(line);
    std::string kind, target, source;
    if (words >> kind >> target >> source && kind == "copy") files.push_back(root / source);
  }
  ASSERT_GE(files.size(), 5u);
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
      const auto lead = static_cast<unsigned char>(bytes[i]);
      const auto next = static_cast<unsigned char>(bytes[i + 1]);
      if ((lead == 0xC2 || lead == 0xC3) && next >= 0x80 && next <= 0xBF) {
        ADD_FAILURE() << fs::relative(path, root) << " at byte " << i;
        break;
      }
    }
  }
}

}  // namespace
