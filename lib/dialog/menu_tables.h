// The tables a program gives the menu bar and the pull-down menus, indexed (item, menu) with
// item 0..maxItem and menu 0..lastMenu. Get() outside the bounds gives an empty value; a cell
// outside them cannot be written (error 9, subscript out of range).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/errors.h"

namespace dialog {

template <typename T>
class MenuTable {
 public:
  MenuTable(int maxItem, int lastMenu)
      : max_item_(maxItem < 0 ? 0 : maxItem),
        last_menu_(lastMenu < 0 ? 0 : lastMenu),
        cells_(static_cast<std::size_t>(max_item_ + 1) * static_cast<std::size_t>(last_menu_ + 1)) {
  }

  T& operator()(int item, int menu) {
    const std::size_t at = Index(item, menu);
    if (at >= cells_.size()) runtime::Raise(runtime::err::kSubscriptOutOfRange);
    return cells_[at];
  }
  T Get(int item, int menu) const {
    if (item < 0 || item > max_item_ || menu < 0 || menu > last_menu_) return T{};
    return cells_[Index(item, menu)];
  }
  int maxItem() const { return max_item_; }
  int lastMenu() const { return last_menu_; }

 private:
  std::size_t Index(int item, int menu) const {
    if (item < 0 || item > max_item_ || menu < 0 || menu > last_menu_) return cells_.size();
    return static_cast<std::size_t>(menu) * static_cast<std::size_t>(max_item_ + 1) +
           static_cast<std::size_t>(item);
  }
  int max_item_;
  int last_menu_;
  std::vector<T> cells_;
};

using MenuTexts = MenuTable<std::string>;
using MenuHotKeys = MenuTable<std::int16_t>;

}  // namespace dialog
