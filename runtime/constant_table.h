// A constant table built into a program (its DATA lines), read item by item through one
// reading position, which can be set back to the first item (RESTORE). Reading past the last
// item is error 4.
//
// The items are given as the lines were written: each text holds items separated by commas,
// quoted items keep their commas and blanks ("\"Na, K\", 23, 1.5").
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace runtime {

class ConstantTable {
 public:
  ConstantTable() = default;
  ConstantTable(std::initializer_list<std::string> lines);
  explicit ConstantTable(const std::vector<std::string>& lines);

  // Adds the items of one more line.
  void AddLine(const std::string& line);

  std::string ReadString();
  double ReadNumber();  // the item as VAL reads it
  void Restore() { position_ = 0; }
  // Sets the position to the first item of line `line` (0-based), for RESTORE to a label.
  void RestoreToLine(std::size_t line);

  std::size_t size() const { return items_.size(); }
  std::size_t position() const { return position_; }

 private:
  std::vector<std::string> items_;
  std::vector<std::size_t> line_starts_;
  std::size_t position_ = 0;
};

// Splits one line into items by the item rules (used by the table, console and file input).
std::vector<std::string> SplitItems(const std::string& line);

}  // namespace runtime
