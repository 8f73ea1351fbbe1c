// The reader's text file: records of 69 bytes, of which the first 66 are text. Record 1 holds
// the number of lines N, record 2 is free, records 3..N+20 are the lines. A line with "- " in
// columns 28-29 and "- " in 33-34 is a page head: column 30 the chapter ("0".."9", "A" = 10),
// column 31 the page letter ("a" = page 1). The keyword index beside the manual is a text
// file: the number of entries, then each keyword (at most 22 characters) and its line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace apps::inhalt {

inline constexpr int kRecordLength = 69;
inline constexpr std::size_t kRecordTextLength = 66;
inline constexpr std::size_t kKeywordWidth = 22;

// chapter x 30 + page number.
inline int PageCode(int chapter, char letter) {
  return chapter * 30 + (letter - 96);
}

// The page code of a page head, nothing for another line.
std::optional<int> PageCodeOfHead(const std::string& line);
// The page code of an entry of the print dialog ("2a", "A c"), nothing when it names no page.
std::optional<int> PageCodeOfEntry(const std::string& entry);

}  // namespace apps::inhalt
