#include <algorithm>
#include <cstdlib>
#include <vector>

#include "apps/metafile_records.h"

// Whatever the bytes, the walk over a metafile's records ends, each record lies after the one before and
// inside the bytes, and the header put in front of them is whole.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    size_t end = 0;
    for (const zq::MetafileRecord& record : zq::StandardRecords(bytes)) {
        if (record.at < end || record.words < 3 || record.words * 2 > size - record.at) {
            std::abort();
        }
        end = record.at + record.words * 2;
    }
    std::vector<unsigned char> placeable = bytes;
    zq::AddPlaceableHeader(placeable);
    constexpr size_t kHeaderBytes = 22;
    if (placeable.size() != size &&
        (placeable.size() != size + kHeaderBytes ||
         !std::equal(bytes.begin(), bytes.end(), placeable.begin() + kHeaderBytes))) {
        std::abort();
    }
    return 0;
}
