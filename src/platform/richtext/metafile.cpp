#include "platform/richtext/metafile.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <atomic>
#include <mutex>
#include <optional>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/process_group.h"
#include "platform/os/scratch.h"

namespace zq {
namespace {

constexpr auto kConverter = "ZQMETAFILE";
constexpr int kPollMilliseconds = 20;
/// Far more than any picture on a tariff's page needs; a larger drawing comes from a hostile file.
constexpr qint64 kLargestSvg = 32 << 20;
/// The drawings remembered, in bytes of PNG: the pictures of many sections.
constexpr qsizetype kRememberedBytes = 64 << 20;
/// Far more than the converter needs for the largest drawing, so that a hostile file cannot make it starve
/// the user's programs of memory. A build that checks its use of memory reserves terabytes of addresses at
/// start.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_CHECKS_MEMORY
#endif
#endif
#ifdef ZQ_CHECKS_MEMORY
constexpr qint64 kConverterMemory = 0;
#else
constexpr qint64 kConverterMemory = qint64{1} << 30;
#endif
/// Longer than any document gives its pictures.
constexpr qint64 kConverterSeconds = 60;
/// Enough for a sharp picture on a page, and few enough pixels that no picture costs much memory.
constexpr qreal kLargestSide = 2400;

QSize PixelSize(QSizeF size) {
    const qreal scale = std::min(1.0, kLargestSide / std::max({size.width(), size.height(), 1.0}));
    return QSize(std::max(1, qRound(size.width() * scale)), std::max(1, qRound(size.height() * scale)));
}

QByteArray Png(const QImage& image) {
    QBuffer png;
    image.save(&png, "png");
    return png.data();
}

std::atomic<int> converterRuns = 0;

/// What became of the pictures drawn so far, by their bytes and size: the PNG, or empty for one that could
/// not be read. The program's one memory of this kind, so that a text shown again costs no conversions;
/// shared by every desktop of the program, since a picture's drawing depends on nothing else.
class Drawings {
public:
    std::optional<QByteArray> Find(const QByteArray& key) {
        const std::scoped_lock lock(mutex);
        const QByteArray* png = cache.object(key);
        return png != nullptr ? std::optional(*png) : std::nullopt;
    }

    void Keep(const QByteArray& key, const QByteArray& png) {
        const std::scoped_lock lock(mutex);
        cache.insert(key, new QByteArray(png), std::max<qsizetype>(png.size(), 1));
    }

private:
    std::mutex mutex;
    QCache<QByteArray, QByteArray> cache{kRememberedBytes};
};

Drawings& Remembered() {
    static Drawings drawings;
    return drawings;
}

QByteArray KeyOf(const QByteArray& metafile, QSize pixels) {
    return QCryptographicHash::hash(metafile, QCryptographicHash::Sha256) +
           QByteArray::number(pixels.width()) + 'x' + QByteArray::number(pixels.height());
}

/// The converter's SVG of the metafile, empty when it cannot be read; nothing when `deadline` cut it short.
std::optional<QByteArray> Svg(const QByteArray& metafile, QDeadlineTimer deadline) {
    const QString program = QCoreApplication::instance() != nullptr
                                ? QCoreApplication::applicationDirPath() + '/' + kConverter
                                : QString();
    if (deadline.hasExpired()) {
        return std::nullopt;
    }
    if (program.isEmpty() || !QFile::exists(program)) {
        return QByteArray();
    }
    const QDeadlineTimer ownTime(kLongestMetafile);
    try {
        const ProgramScratch folder("metafile");
        const QString input = folder.FilePath("picture");
        const QString output = folder.FilePath("picture.svg");
        WriteFile(input, metafile);
        // One byte past the largest drawing, so that a drawing cut short there is told from a whole one. The
        // time is for a converter that this program, ended meanwhile, can no longer stop.
        ProcessGroup converter(
            program, {input, output},
            {.memoryBytes = kConverterMemory, .fileBytes = kLargestSvg + 1, .cpuSeconds = kConverterSeconds});
        ++converterRuns;
        while (!converter.WaitForEnd(kPollMilliseconds)) {
            if (ownTime.hasExpired()) {
                return QByteArray();
            }
            if (deadline.hasExpired()) {
                return std::nullopt;
            }
        }
        const QFileInfo drawing(output);
        return converter.Succeeded() && drawing.exists() && drawing.size() <= kLargestSvg ? ReadFile(output)
                                                                                          : QByteArray();
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            throw;
        }
        return std::nullopt;
    }
}

QByteArray Draw(const QByteArray& svgBytes, QSizeF size) {
    QSvgRenderer svg(svgBytes);
    if (!svg.isValid() || svg.viewBoxF().isEmpty()) {
        return {};
    }
    QImage image(PixelSize(size.isEmpty() ? QSizeF(svg.defaultSize()) : size),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.setAspectRatioMode(Qt::IgnoreAspectRatio);
    svg.render(&painter, QRectF(QPointF(), image.size()));
    painter.end();
    return Png(image);
}

}  // namespace

QByteArray PngOfMetafile(const QByteArray& metafile, QSizeF size, QDeadlineTimer deadline) {
    if (metafile.size() > kLargestMetafile) {
        return {};
    }
    const QByteArray key = KeyOf(metafile, size.isEmpty() ? QSize() : PixelSize(size));
    if (std::optional<QByteArray> known = Remembered().Find(key)) {
        return *known;
    }
    const std::optional<QByteArray> svg = Svg(metafile, deadline);
    if (!svg) {
        return {};
    }
    QByteArray png = Draw(*svg, size);
    Remembered().Keep(key, png);
    return png;
}

int MetafileReaderRuns() {
    return converterRuns;
}

QByteArray EmptyFramePng(QSizeF size) {
    QImage image(PixelSize(size), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::gray);
    painter.drawRect(QRect(QPoint(), image.size()).adjusted(0, 0, -1, -1));
    painter.end();
    return Png(image);
}

}  // namespace zq
