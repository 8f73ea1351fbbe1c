// The shipped quiz file must load and show cleanly: its layout, its bytes and the room that the
// quiz's screens leave for each text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text/cp437.h"

namespace {

const std::string kDataDir = std::string(TBX_SOURCE_DIR) + "/apps/small/fundquiz/data/";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Items of one line: leading blanks skipped, a comma ends an item. The file holds no quotes.
std::vector<std::string> Items(const std::string& line) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(line);
  while (std::getline(in, item, ',')) {
    item.erase(0, item.find_first_not_of(' '));
    items.push_back(item);
  }
  return items;
}

bool IsInteger(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The quiz's word wrap: returns the last column written on each screen row.
std::vector<int> WrappedRows(const std::string& text, int start_count, int limit, int column) {
  std::vector<int> rows;
  int count = start_count;
  int cursor = column;
  std::string word;
  for (char c : text) {
    word += c;
    if (c != ' ') continue;
    count += static_cast<int>(word.size());
    if (count > limit) {
      rows.push_back(cursor - 1);
      cursor = column;
      count = 5;
    }
    cursor += static_cast<int>(word.size());
    word.clear();
  }
  cursor += static_cast<int>(word.size());
  rows.push_back(cursor - 1);
  return rows;
}

struct QuizFile {
  std::vector<std::pair<std::string, std::string>> elements, numbers, terms;
};

// Reads the file in its layout: a count on a line of its own, then one pair per line.
QuizFile Parse(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  QuizFile quiz;
  std::size_t next = 0;
  for (auto* section : {&quiz.elements, &quiz.numbers, &quiz.terms}) {
    if (next >= lines.size()) {
      ADD_FAILURE() << "the file ends before a section's count";
      return quiz;
    }
    const auto count_items = Items(lines[next++]);
    EXPECT_EQ(count_items.size(), 1u);
    EXPECT_TRUE(IsInteger(count_items[0])) << count_items[0];
    const std::size_t count = std::stoul(count_items[0]);
    EXPECT_GE(count, 1u);
    for (std::size_t i = 0; i < count && next < lines.size(); ++i) {
      const auto items = Items(lines[next++]);
      EXPECT_EQ(items.size(), 2u) << lines[next - 1];
      if (items.size() == 2) section->emplace_back(items[0], items[1]);
    }
    EXPECT_EQ(section->size(), count);
  }
  EXPECT_EQ(next, lines.size()) << "lines after the last term";
  return quiz;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(FundquizData, BytesAreCodePage437WithCrLf) {
  const std::string bytes = ReadFile(kDataDir + "Fundquiz.txt");
  ASSERT_FALSE(bytes.empty());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // ä ö ü Ä Ö Ü ß in code page 437: anything else above 127 is a stray byte (UTF-8, Latin-1).
  const std::string german = "\x84\x94\x81\x8E\x99\x9A\xE1";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at " << i;
    } else if (c == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
    } else if (c >= 0x80) {
      EXPECT_NE(german.find(static_cast<char>(c)), std::string::npos)
          << "byte " << int(c) << " at " << i;
    } else {
      EXPECT_TRUE(c >= 0x20 && c < 0x7F && c != '"') << "byte " << int(c) << " at " << i;
    }
  }
  // The file is made from its UTF-8 source by make_fundquiz.py; the two must agree.
  std::istringstream source(ReadFile(kDataDir + "Fundquiz.utf8.txt"));
  std::istringstream made(bytes);
  std::string source_line, made_line;
  while (std::getline(made, made_line)) {
    ASSERT_TRUE(std::getline(source, source_line)) << "Fundquiz.utf8.txt is shorter";
    made_line.erase(made_line.find_last_not_of('\r') + 1);
    EXPECT_EQ(text::cp437::ToUtf8(made_line), source_line);
  }
  EXPECT_FALSE(std::getline(source, source_line)) << "Fundquiz.utf8.txt is longer";
}

TEST(FundquizData, SectionsAndTextsFitTheQuiz) {
  const QuizFile quiz = Parse(ReadFile(kDataDir + "Fundquiz.txt"));
  auto texts_are_clean = [](const std::string& s) {
    return !s.empty() && s.front() != ' ' && s.back() != ' ';
  };

  std::set<std::string> names, symbols;
  for (const auto& [name, symbol] : quiz.elements) {
    // The name stands at column 5 and the answer is typed at column 25.
    EXPECT_TRUE(texts_are_clean(name) && name.size() <= 20) << name;
    EXPECT_TRUE(symbol.size() <= 2 && std::isupper(static_cast<unsigned char>(symbol[0])) &&
                (symbol.size() == 1 || std::islower(static_cast<unsigned char>(symbol[1]))))
        << symbol;
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_TRUE(symbols.insert(symbol).second) << symbol;
  }

  std::set<std::string> numbers, syllables;
  for (const auto& [number, syllable] : quiz.numbers) {
    EXPECT_TRUE(IsInteger(number)) << number;
    EXPECT_TRUE(texts_are_clean(syllable) && syllable.size() <= 20) << syllable;
    EXPECT_TRUE(numbers.insert(number).second) << number;
    EXPECT_TRUE(syllables.insert(syllable).second) << syllable;
  }

  // The pick list of the last section shows 13 rows; twenty terms keep the quiz varied.
  EXPECT_GE(quiz.terms.size(), 20u);
  std::set<std::string> terms, definitions;
  for (const auto& [term, definition] : quiz.terms) {
    SCOPED_TRACE(term);
    // Padded to 20 characters for the pick list; a longer term stops the quiz.
    EXPECT_TRUE(texts_are_clean(term) && term.size() <= 20);
    EXPECT_EQ(term.find(';'), std::string::npos);
    EXPECT_TRUE(texts_are_clean(definition));
    EXPECT_TRUE(terms.insert(term).second);
    EXPECT_TRUE(definitions.insert(definition).second);
    EXPECT_EQ(Lower(definition).find(Lower(term)), std::string::npos) << "gives itself away";

    // As one of four options: from row 3i+6, column 5; the next option is three rows down.
    const auto option = WrappedRows(definition, 5, 75, 5);
    EXPECT_LE(option.size(), 3u);
    for (int last : option) EXPECT_LE(last, 79);
    // As the text to find: rows 4 and 5 from column 3, above the pick list's box (row 6) and
    // left of the score panel (column 66).
    const auto shown = WrappedRows(definition, 3, 65, 3);
    EXPECT_LE(shown.size(), 2u);
    for (int last : shown) EXPECT_LE(last, 65);
  }
}

TEST(FundquizData, WordWrapFollowsTheQuizRule) {
  // The break comes when the count passes the limit after a blank; the breaking word starts
  // the next row, and the count starts again at 5 without it.
  struct Case {
    std::string text;
    int start, limit, column;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {"abc", 5, 75, 5, {7}},
      {"aaaa bbbb cccc", 3, 10, 3, {7, 11}},  // "aaaa " makes 8, "bbbb " 13: break before bbbb
      {std::string(70, 'x') + " y", 5, 75, 5, {4, 76}},  // even a first word moves down
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrappedRows(c.text, c.start, c.limit, c.column), c.rows) << c.text;
  }
}

}  // namespace
