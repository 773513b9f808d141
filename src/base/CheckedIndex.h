// Reading a span entry by an index that comes from a program or a scan, with
// the check std::array::at makes.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>

namespace taleron {

// Entry index of values; throws std::out_of_range with the text what when
// there is no such entry.
template <class T>
T CheckedAt(std::span<const T> values, int index, const char* what) {
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) throw std::out_of_range(what);
    return values[static_cast<std::size_t>(index)];
}

}  // namespace taleron
