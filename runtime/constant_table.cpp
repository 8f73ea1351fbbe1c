/*
 * Cuts lines at commas into one flat list of strings and hands them out in order through a single
 * read position. AddLine also notes where the items of each line begin, so that the position can
 * be set to a line. Items stay text until ReadNumber converts one.
 */
#include "runtime/constant_table.h"

#include "runtime/errors.h"
#include "runtime/numbers.h"

namespace runtime {

std::vector<std::string> SplitItems(const std::string& line) {
  std::vector<std::string> items;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::string item;
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') item += line[i++];
      if (i < line.size()) ++i;  // the closing quote
      // Anything between the closing quote and the next comma is dropped.
      while (i < line.size() && line[i] != ',') ++i;
    } else {
      while (i < line.size() && line[i] != ',') item += line[i++];
      const std::size_t e = item.find_last_not_of(' ');
      item = e == std::string::npos ? "" : item.substr(0, e + 1);
    }
    items.push_back(item);
    // Tested after the item is stored, so an empty line gives one empty item and "a," gives "a"
    // and an empty one.
    if (i >= line.size()) break;
    ++i;  // the comma
  }
  return items;
}

ConstantTable::ConstantTable(std::initializer_list<std::string> lines) {
  for (const auto& line : lines) AddLine(line);
}

ConstantTable::ConstantTable(const std::vector<std::string>& lines) {
  for (const auto& line : lines) AddLine(line);
}

void ConstantTable::AddLine(const std::string& line) {
  // Taken before the items go in: after lines of 3 and 2 items, the next line starts at index 5.
  line_starts_.push_back(items_.size());
  for (auto& item : SplitItems(line)) items_.push_back(std::move(item));
}

std::string ConstantTable::ReadString() {
  if (position_ >= items_.size()) Raise(err::kOutOfData);
  return items_[position_++];
}

double ConstantTable::ReadNumber() {
  const std::string item = ReadString();
  double value = 0;
  // The position has already moved past the item here.
  if (!ParseNumberItem(item, value)) Raise(2);  // a text where the table should hold a number
  return value;
}

void ConstantTable::RestoreToLine(std::size_t line) {
  if (line >= line_starts_.size()) IllegalFunctionCall();
  position_ = line_starts_[line];
}

}  // namespace runtime
