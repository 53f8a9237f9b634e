// The walk over a metafile's records, which runs on whatever bytes a document brings.

#include "apps/metafile_records.h"

#include <QRandomGenerator>

#include "support/metafiles.h"
#include "support/testing.h"

namespace zq {
namespace {

std::vector<unsigned char> Bytes(const QByteArray& bytes) {
    return {bytes.begin(), bytes.end()};
}

/// Each record lies after the one before and inside the bytes.
void ExpectForwardAndInside(const std::vector<unsigned char>& bytes) {
    size_t end = 0;
    for (const MetafileRecord& record : StandardRecords(bytes)) {
        ASSERT_GE(record.at, end);
        ASSERT_GE(record.words, 3);
        ASSERT_LE(record.at + record.words * 2, bytes.size());
        end = record.at + record.words * 2;
    }
}

TEST(MetafileRecords, ASizeWithItsHighBitSetEndsTheWalkInsteadOfMovingItBack) {
    // The window's origin and extent, a record of three words, then one whose size, read as a signed number,
    // is three words back: read so, the walk would go between the last two for ever.
    QByteArray metafile = StandardMetafile().left(18 + 2 * 10);
    metafile += QByteArray::fromHex(
        "03000000"
        "0100");
    metafile += QByteArray::fromHex(
        "fdffffff"
        "1b04"
        "64003200"
        "00000000");
    metafile += QByteArray::fromHex(
        "03000000"
        "0000");

    const std::vector<MetafileRecord> records = StandardRecords(Bytes(metafile));

    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records.back().at, 18 + 2 * 10);
    EXPECT_EQ(records.back().function, 1);
    std::vector<unsigned char> placeable = Bytes(metafile);
    AddPlaceableHeader(placeable);
    EXPECT_EQ(placeable.size(), metafile.size() + 22);
}

TEST(MetafileRecords, TheWindowGivesTheBoundsOfAMetafileWithoutThem) {
    std::vector<unsigned char> bytes = Bytes(StandardMetafile());
    AddPlaceableHeader(bytes);
    // The mark, no handle, then left, top, right and bottom and 96 units to the inch.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), 16).toHex(),
              "d7cdc69a00000000000064006400"
              "6000");
    std::vector<unsigned char> again = bytes;
    AddPlaceableHeader(again);
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(StandardRecords(Bytes(StandardMetafile())).size(), 11);
}

TEST(MetafileRecords, AnyDamageLeavesEveryRecordAfterTheOneBeforeAndInsideTheFile) {
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    const std::vector<unsigned char> whole = Bytes(StandardMetafile());
    for (int round = 0; round < 2000; ++round) {
        std::vector<unsigned char> bytes = whole;
        bytes.resize(random.bounded(static_cast<int>(whole.size()) + 1));
        for (int change = random.bounded(1, 5); change > 0 && !bytes.empty(); --change) {
            bytes[random.bounded(static_cast<int>(bytes.size()))] =
                static_cast<unsigned char>(random.bounded(256));
        }
        ExpectForwardAndInside(bytes);
        std::vector<unsigned char> placeable = bytes;
        AddPlaceableHeader(placeable);
        ASSERT_TRUE(placeable.size() == bytes.size() || placeable.size() == bytes.size() + 22);
        ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), placeable.end() - bytes.size()));
    }
}

}  // namespace
}  // namespace zq
