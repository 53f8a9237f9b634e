#include "platform/zip/deflated_file.h"

#include <zlib.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/os/error.h"
#include "platform/os/ordered_work.h"

// Deflate is the archive's cost: the library deflates a member on one thread, so that a large attachment
// waits for one core while the others idle. Here the file is cut into pieces that are deflated on several
// threads, each on its own, every piece but the last ended by a full flush. A full flush ends on a byte
// boundary with an empty stored block, so the pieces joined are one valid deflate stream that every reader
// inflates, older copies of the program and ZEMB's server among them; only the matches that would reach
// back across a piece's start are lost, some 0.3 percent of a text. The file is read once: each piece's
// checksum is taken while it is in hand, and the checksums are joined in order.

namespace zq {
namespace {

constexpr qint64 kPieceSize = 1 << 20;
constexpr int kWindowBits = -MAX_WBITS;  // raw deflate, as a zip member holds it
constexpr int kMemoryLevel = 8;

struct Piece {
    QByteArray deflated;
    uLong checksum = 0;
    qint64 length = 0;
};

class Source {
public:
    Source(const QString& path, int level, std::exception_ptr& fault)
        : file(path), level(level), fault(fault), info(path) {
        zip_error_init(&error);
    }

    ~Source() { zip_error_fini(&error); }

    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    zip_int64_t Command(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        try {
            switch (command) {
                case ZIP_SOURCE_OPEN:
                    Open();
                    return 0;
                case ZIP_SOURCE_READ:
                    return Read(static_cast<char*>(data), length);
                case ZIP_SOURCE_CLOSE:
                    Close();
                    return 0;
                case ZIP_SOURCE_STAT:
                    Stat(*static_cast<zip_stat_t*>(data));
                    return 0;
                case ZIP_SOURCE_ERROR:
                    return zip_error_to_data(&error, data, length);
                case ZIP_SOURCE_FREE:
                    delete this;
                    return 0;
                case ZIP_SOURCE_SUPPORTS:
                    return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                          ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                          -1);
                default:
                    zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
                    return -1;
            }
        } catch (...) {
            // Nothing may be thrown through the library: the archive throws it once the library has returned.
            Close();
            if (!fault) {
                fault = std::current_exception();
            }
            zip_error_set(&error, ZIP_ER_READ, 0);
            return -1;
        }
    }

private:
    void Open() {
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            Fail(file.errorString());
        }
        pieces.assign(static_cast<size_t>(std::max<qint64>((size + kPieceSize - 1) / kPieceSize, 1)), {});
        checksum = crc32(0, nullptr, 0);
        next = 0;
        whole = false;
        current.reset();
        ahead.emplace(static_cast<int>(pieces.size()), [this](int piece) { Deflate(piece); });
    }

    void Close() {
        ahead.reset();
        file.close();
    }

    void Stat(zip_stat_t& stat) const {
        zip_stat_init(&stat);
        stat.valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
        stat.size = size;
        stat.comp_method = ZIP_CM_DEFLATE;
        stat.mtime = info.lastModified().toSecsSinceEpoch();
        if (whole) {
            stat.valid |= ZIP_STAT_CRC;
            stat.crc = static_cast<zip_uint32_t>(checksum);
        }
    }

    zip_int64_t Read(char* data, zip_uint64_t length) {
        while (!current || offset == current->deflated.size()) {
            if (next == std::ssize(pieces)) {
                if (!whole) {
                    CheckUnchanged();
                }
                whole = true;
                return 0;
            }
            ahead->Take(next);
            current = std::move(pieces[static_cast<size_t>(next++)]);
            checksum = crc32_combine(checksum, current->checksum, current->length);
            offset = 0;
        }
        const qsizetype count =
            std::min<qsizetype>(static_cast<qsizetype>(length), current->deflated.size() - offset);
        std::memcpy(data, current->deflated.constData() + offset, static_cast<size_t>(count));
        offset += count;
        return count;
    }

    /// Runs on a thread of its own.
    void Deflate(int index) {
        const qint64 start = index * kPieceSize;
        const qint64 length = std::min(kPieceSize, size - start);
        QByteArray bytes(length, Qt::Uninitialized);
        {
            const std::scoped_lock lock(reading);
            if (!file.seek(start)) {
                Fail(file.errorString());
            }
            // A file that has become shorter since its size was taken would make a member that lies.
            if (const qint64 got = file.read(bytes.data(), length); got != length) {
                Fail(got < 0 ? file.errorString() : "it became shorter while it was packed");
            }
        }
        const bool last = index + 1 == std::ssize(pieces);
        Piece& piece = pieces[static_cast<size_t>(index)];
        piece.length = length;
        piece.checksum =
            crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(length));
        piece.deflated = Deflated(bytes, last ? Z_FINISH : Z_FULL_FLUSH);
    }

    [[nodiscard]] QByteArray Deflated(const QByteArray& bytes, int flush) const {
        z_stream stream{};
        if (const int result =
                deflateInit2(&stream, level, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY);
            result != Z_OK) {
            throw Error(ErrorKind::Program, ErrorNumber::BadFormat,
                        QString("Could not start to deflate %1: %2").arg(file.fileName()).arg(result));
        }
        // The bound holds for a whole stream; the few bytes of a flush are added.
        constexpr uLong kFlushBytes = 16;
        QByteArray deflated(
            static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size())) + kFlushBytes),
            Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
        stream.avail_out = static_cast<uInt>(deflated.size());
        const int result = deflate(&stream, flush);
        const bool whole =
            flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK && stream.avail_out > 0;
        deflated.truncate(static_cast<qsizetype>(stream.total_out));
        deflateEnd(&stream);
        if (!whole || stream.avail_in != 0) {
            throw Error(ErrorKind::Program, ErrorNumber::BadFormat,
                        QString("Could not deflate %1: %2").arg(file.fileName()).arg(result));
        }
        return deflated;
    }

    /// A file written while it was packed leaves a member that is neither what it was nor what it is.
    void CheckUnchanged() const {
        const QFileInfo now(file.fileName());
        if (now.size() != size || now.lastModified() != modified) {
            Fail("it changed while it was packed");
        }
    }

    [[noreturn]] void Fail(const QString& reason) const {
        throw Error(ErrorKind::Outside, file.exists() ? ErrorNumber::CannotRead : ErrorNumber::FileMissing,
                    QString("Could not read %1: %2").arg(file.fileName(), reason), file.fileName());
    }

    QFile file;
    const int level;
    std::exception_ptr& fault;
    const QFileInfo info;
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    zip_error_t error;
    std::mutex reading;  ///< Of the file, by one piece at a time.
    std::vector<Piece> pieces;
    std::optional<Piece> current;
    qsizetype offset = 0;
    qint64 next = 0;
    bool whole = false;  ///< Every piece has been read, so that the checksum is that of the file.
    uLong checksum = 0;
    std::optional<WorkAhead> ahead;  ///< Last, so that its threads stop before what they use goes.
};

}  // namespace

zip_source_t* DeflatedFile(zip_t* archive, const QString& file, int level, std::exception_ptr& fault) {
    auto* source = new Source(file, level, fault);
    zip_source_t* made = zip_source_function(
        archive,
        [](void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
            return static_cast<Source*>(self)->Command(data, length, command);
        },
        source);
    if (!made) {
        delete source;
    }
    return made;
}

}  // namespace zq
