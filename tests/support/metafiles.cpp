#include "support/metafiles.h"

#include <initializer_list>

namespace zq {
namespace {

/// Little-endian numbers of 16 or 32 bits.
template <class Number>
void Append(QByteArray& bytes, std::initializer_list<qint64> values) {
    for (const qint64 value : values) {
        for (size_t byte = 0; byte < sizeof(Number); ++byte) {
            bytes.append(static_cast<char>((value >> (8 * byte)) & 0xFF));
        }
    }
}

constexpr qint64 kRed = 0x0000FF;
constexpr qint64 kBlue = 0xFF0000;

}  // namespace

QByteArray StandardMetafile() {
    QByteArray records;
    const auto record = [&](int function, std::initializer_list<qint64> parameters) {
        Append<quint32>(records, {static_cast<qint64>(3 + parameters.size())});
        Append<quint16>(records, {function});
        Append<quint16>(records, parameters);
    };
    record(0x020B, {0, 0});                    // window origin
    record(0x020C, {100, 100});                // window extent
    record(0x02FA, {5, 0, 0, 0, 0});           // an invisible pen
    record(0x012D, {0});                       // selected
    record(0x02FC, {0, kRed & 0xFFFF, 0, 0});  // a red brush
    record(0x012D, {1});                       // selected
    record(0x041B, {100, 50, 0, 0});           // rectangle: bottom, right, top, left
    record(0x02FC, {0, 0, kBlue >> 16, 0});    // a blue brush
    record(0x012D, {2});                       // selected
    record(0x041B, {100, 100, 0, 50});         // rectangle
    record(0x0000, {});                        // the end
    QByteArray header;
    const qint64 words = (18 + records.size()) / 2;
    Append<quint16>(header, {1, 9, 0x300, words & 0xFFFF, words >> 16, 3, 8, 0, 0});
    return header + records;
}

QByteArray EnhancedMetafile() {
    QByteArray records;
    const auto record = [&](int type, std::initializer_list<qint64> parameters) {
        Append<quint32>(records, {type, static_cast<qint64>(8 + 4 * parameters.size())});
        Append<quint32>(records, parameters);
    };
    record(39, {1, 0, kRed, 0});    // brush 1, red
    record(37, {1});                // selected
    record(37, {0x80000008});       // the stock invisible pen, selected
    record(43, {0, 0, 50, 100});    // rectangle: left, top, right, bottom
    record(39, {2, 0, kBlue, 0});   // brush 2, blue
    record(37, {2});                // selected
    record(43, {50, 0, 100, 100});  // rectangle
    record(14, {0, 16, 20});        // the end
    QByteArray header;
    Append<quint32>(header,
                    {1, 88, 0, 0, 99, 99, 0, 0, 2646, 2646, 0x464D4520, 0x10000, 88 + records.size(), 9});
    Append<quint16>(header, {3, 0});
    Append<quint32>(header, {0, 0, 0, 1024, 768, 271, 203});
    return header + records;
}

}  // namespace zq
