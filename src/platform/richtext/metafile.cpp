#include "platform/richtext/metafile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/process_group.h"

namespace zq {
namespace {

constexpr auto kConverter = "ZQMETAFILE";
constexpr int kPollMilliseconds = 20;
/// Far more than any picture on a tariff's page needs; a larger drawing comes from a hostile file.
constexpr qint64 kLargestSvg = 32 << 20;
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

/// The converter's SVG of the metafile, or empty.
QByteArray Svg(const QByteArray& metafile, QDeadlineTimer deadline) {
    const QString program = QCoreApplication::instance() != nullptr
                                ? QCoreApplication::applicationDirPath() + '/' + kConverter
                                : QString();
    const QTemporaryDir folder;
    if (program.isEmpty() || !QFile::exists(program) || !folder.isValid() || deadline.hasExpired()) {
        return {};
    }
    const QString input = folder.filePath("picture");
    const QString output = folder.filePath("picture.svg");
    try {
        WriteFile(input, metafile);
        // One byte past the largest drawing, so that a drawing cut short there is told from a whole one. The
        // time is for a converter that this program, ended meanwhile, can no longer stop.
        ProcessGroup converter(
            program, {input, output},
            {.memoryBytes = kConverterMemory, .fileBytes = kLargestSvg + 1, .cpuSeconds = kConverterSeconds});
        while (!converter.WaitForEnd(kPollMilliseconds)) {
            if (deadline.hasExpired()) {
                return {};
            }
        }
        const QFileInfo drawing(output);
        return converter.Succeeded() && drawing.exists() && drawing.size() <= kLargestSvg ? ReadFile(output)
                                                                                          : QByteArray();
    } catch (const Error&) {
        return {};
    }
}

}  // namespace

QByteArray PngOfMetafile(const QByteArray& metafile, QSizeF size, QDeadlineTimer deadline) {
    QSvgRenderer svg(Svg(metafile, deadline));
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
