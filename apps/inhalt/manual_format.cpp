/*
 * Turns a chapter and a page letter into one ordered number, from a line of the manual or from
 * what the user types, so that the printout can compare the two.
 */
#include "apps/inhalt/manual_format.h"

namespace apps::inhalt {

namespace {
int ChapterValue(char c) {
  return c == 'A' ? 10 : c - '0';
}
bool IsChapter(char c) {
  return (c >= '0' && c <= '9') || c == 'A';
}
}  // namespace

std::optional<int> PageCodeOfHead(const std::string& line) {
  if (line.size() < 34) return std::nullopt;
  if (line[27] != '-' || line[28] != ' ' || line[32] != '-' || line[33] != ' ') return std::nullopt;
  const char chapter = line[29];
  const auto letter = static_cast<unsigned char>(line[30]);
  if (!IsChapter(chapter) || letter < 'a') return std::nullopt;
  return PageCode(ChapterValue(chapter), static_cast<char>(letter));
}

std::optional<int> PageCodeOfEntry(const std::string& entry) {
  static const std::string kChapters = "0123456789A";
  // Chapters are tried in the order 0 to A, whatever their place in the entry. "2a" finds the 2
  // and gives 2 x 30 + 1 = 61.
  for (const char c : kChapters) {
    const std::size_t at = entry.find(c);
    if (at == std::string::npos) continue;
    if (at + 1 >= entry.size()) return std::nullopt;
    const auto letter = static_cast<unsigned char>(entry[at + 1]);
    if (letter < 'a') return std::nullopt;
    return ChapterValue(c) * 30 + (letter - 96);
  }
  return std::nullopt;
}

}  // namespace apps::inhalt
