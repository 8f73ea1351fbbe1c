/*
 * Keeps nested screen rectangles one behind the other in a fixed word buffer held by the toolkit.
 * start[depth] is the first free word, and each save records where its own words end as the next
 * start. A restore works out the place and size of the top entry from these two neighbouring
 * values, so restores must come in the reverse order of the saves.
 */
#include "lib/dialog/screen_save_stack.h"

#include <algorithm>
#include <span>

#include "lib/system/text_screen.h"
#include "runtime/errors.h"

namespace dialog {

namespace {
// The words a rectangle takes; refuses sizes that would reach outside the buffer.
int RectWords(std::int16_t width, std::int16_t height) {
  if (width < 0 || height < 0) runtime::Raise(runtime::err::kSubscriptOutOfRange);
  // Both ends count: width 31 and height 10 take 32 * 11 = 352 words.
  return (width + 1) * (height + 1);
}
}  // namespace

void SaveScreenRect(Toolkit& tk, std::int16_t col, std::int16_t row, std::int16_t width,
                    std::int16_t height) {
  ScreenSaves& s = tk.ScreenSaveStack;
  const int words = RectWords(width, height);
  // The save also writes start[depth + 1], so that index must exist before anything is copied.
  if (s.depth < 0 || s.depth + 1 >= ScreenSaves::kStarts)
    runtime::Raise(runtime::err::kSubscriptOutOfRange);
  const int from = s.start[static_cast<std::size_t>(s.depth)];
  if (from < 0 || from + words > ScreenSaves::kWords)
    runtime::Raise(runtime::err::kSubscriptOutOfRange);
  sys::SaveArea(tk.lib, row, col, static_cast<std::int16_t>(row + height),
                static_cast<std::int16_t>(col + width),
                std::span<std::uint16_t>(s.buffer).subspan(static_cast<std::size_t>(from),
                                                           static_cast<std::size_t>(words)));
  s.start[static_cast<std::size_t>(s.depth + 1)] = static_cast<std::int16_t>(from + words);
  // Raised last, so a refused save leaves the stack as it was.
  ++s.depth;
}

void RestoreScreenRect(Toolkit& tk, std::int16_t col, std::int16_t row, std::int16_t width,
                       std::int16_t height) {
  ScreenSaves& s = tk.ScreenSaveStack;
  const int words = RectWords(width, height);
  if (s.depth <= 0 || s.depth >= ScreenSaves::kStarts)
    runtime::Raise(runtime::err::kSubscriptOutOfRange);
  --s.depth;
  const int from = s.start[static_cast<std::size_t>(s.depth)];
  // A rectangle other than the saved one gets no more words than the entry holds.
  const int held = s.start[static_cast<std::size_t>(s.depth + 1)] - from;
  if (from < 0 || held < 0 || from + held > ScreenSaves::kWords)
    runtime::Raise(runtime::err::kSubscriptOutOfRange);
  sys::RestoreArea(
      tk.lib, row, col, static_cast<std::int16_t>(row + height),
      static_cast<std::int16_t>(col + width),
      std::span<const std::uint16_t>(s.buffer).subspan(
          static_cast<std::size_t>(from), static_cast<std::size_t>(std::min(words, held))));
}

}  // namespace dialog
