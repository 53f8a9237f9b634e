#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The records of a standard Windows metafile, walked by the metafile program before the library that draws
// it sees the bytes. The bytes come from any document, so every size in them is checked against the file.

namespace zq {

struct MetafileRecord {
    size_t at = 0;     ///< bytes from the start of the file
    size_t words = 0;  ///< its length in 16-bit words, at least the 3 of its size and function
    uint16_t function = 0;
};

/// The records of a standard metafile without its placeable header, in order: each starts after the one
/// before and lies wholly inside `bytes`. The walk ends at the record that ends the metafile, or before the
/// first one whose size does not fit.
[[nodiscard]] std::vector<MetafileRecord> StandardRecords(std::span<const unsigned char> bytes);

/// RTF holds a metafile without the header that gives its bounds, which the library would otherwise guess
/// from what is drawn, cutting off any margin. Puts that header in front, with the window that the metafile
/// sets itself as its bounds; leaves a metafile that has the header, or sets no window, as it is.
void AddPlaceableHeader(std::vector<unsigned char>& bytes);

}  // namespace zq
