// The file chooser's sort: a Shell sort of list entries on their first 12 characters.
#pragma once

#include <string>
#include <vector>

namespace apps::converter {

// Sorts list[first..last] ascending by the key of each entry: its first 12 characters,
// blank-padded; with extension_first 1 the three characters after the first "." followed by
// the part before it. Keys compare as byte strings; entries with equal keys keep no particular
// order. Indexes outside the list are left alone.
void SortNames(std::vector<std::string>& list, int extension_first, int first, int last);

}  // namespace apps::converter
