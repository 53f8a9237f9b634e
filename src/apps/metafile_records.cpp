/*
 * Walks the records of a standard metafile and, from the window they set, builds the header that
 * gives the picture's bounds. AddPlaceableHeader relies on StandardRecords for records that lie
 * inside the bytes, so it checks only that a record is long enough for its coordinates. Numbers
 * are little-endian 16-bit words.
 */
#include "apps/metafile_records.h"

#include <algorithm>

namespace zq {
namespace {

// Gives 0 for a word that would reach past the end.
uint16_t Word(std::span<const unsigned char> bytes, size_t at) {
    return at + 2 <= bytes.size() ? static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)) : 0;
}

/// A coordinate, which metafiles hold as a signed 16-bit number.
int Coordinate(std::span<const unsigned char> bytes, size_t at) {
    // The cast restores the sign: 0xFFF6 becomes -10.
    return static_cast<int16_t>(Word(bytes, at));
}

bool IsPlaceable(std::span<const unsigned char> bytes) {
    return bytes.size() >= 4 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 && bytes[3] == 0x9A;
}

void AppendWord(std::vector<unsigned char>& bytes, int value) {
    bytes.push_back(static_cast<unsigned char>(value & 0xFF));
    bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

}  // namespace

std::vector<MetafileRecord> StandardRecords(std::span<const unsigned char> bytes) {
    constexpr size_t kHeaderBytes = 18;
    constexpr size_t kSmallestRecord = 3;
    std::vector<MetafileRecord> records;
    if (bytes.size() < kHeaderBytes) {
        return records;
    }
    // Every number here is unsigned and no wider than the sum it goes into, so that no size can move the
    // walk backwards or past the end.
    size_t at = std::max<size_t>(size_t{Word(bytes, 2)} * 2, kHeaderBytes);
    while (at + 6 <= bytes.size()) {
        const size_t words = size_t{Word(bytes, at)} | (size_t{Word(bytes, at + 2)} << 16);
        // With 20 bytes left a record may have at most 10 words. The lower bound makes every step
        // move forward, so the loop ends.
        if (words < kSmallestRecord || words > (bytes.size() - at) / 2) {
            break;
        }
        const MetafileRecord record{.at = at, .words = words, .function = Word(bytes, at + 4)};
        records.push_back(record);
        if (record.function == 0) {
            break;
        }
        at += words * 2;
    }
    return records;
}

void AddPlaceableHeader(std::vector<unsigned char>& bytes) {
    if (IsPlaceable(bytes)) {
        return;
    }
    constexpr uint16_t kSetWindowOrigin = 0x020B;
    constexpr uint16_t kSetWindowExtent = 0x020C;
    constexpr size_t kWordsOfAPoint = 5;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    for (const MetafileRecord& record : StandardRecords(bytes)) {
        // Three words of size and function, then two coordinates.
        if (record.words < kWordsOfAPoint) {
            continue;
        }
        // The first origin other than 0, 0 is kept. The vertical coordinate is stored before the
        // horizontal one.
        if (record.function == kSetWindowOrigin && left == 0 && top == 0) {
            top = Coordinate(bytes, record.at + 6);
            left = Coordinate(bytes, record.at + 8);
        } else if (record.function == kSetWindowExtent && width == 0 && height == 0) {
            height = Coordinate(bytes, record.at + 6);
            width = Coordinate(bytes, record.at + 8);
        }
    }
    if (width == 0 || height == 0) {
        return;
    }
    constexpr int kUnitsPerInch = 96;
    std::vector<unsigned char> header = {0xD7, 0xCD, 0xC6, 0x9A};
    // An origin of 10, 20 and an extent of 300 by 200 give the bounds 10, 20, 310, 220.
    for (const int value : {0, left, top, left + width, top + height, kUnitsPerInch, 0, 0}) {
        AppendWord(header, value);
    }
    // The checksum is the exclusive or of the ten words before it, so it must be appended last.
    int checksum = 0;
    for (size_t at = 0; at < header.size(); at += 2) {
        checksum ^= Word(header, at);
    }
    AppendWord(header, checksum);
    bytes.insert(bytes.begin(), header.begin(), header.end());
}

}  // namespace zq
