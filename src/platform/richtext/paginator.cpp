/*
 * Stacks bands into pages and paints them on a printer or into a PDF. The constructor first fixes
 * the top and bottom of the body from the measured header and footer, then collects bands that
 * belong together. PlaceTogether decides whether such a group moves to a new page, Place cuts what
 * does not fit, and Put adds the piece to the last page and notes where its lines went. Headers
 * and footers are built anew when a page is painted, since their numbers differ from page to page.
 */
#include "platform/richtext/paginator.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "platform/os/error.h"

namespace zq {
namespace {

/// Leaves room for any real number, so that a field never makes a paragraph longer than it was measured.
constexpr PageNumbers kWidestNumbers{9999, 9999};
// Margins that use up the paper still leave this much width and height for text.
constexpr qreal kSmallestSide = kTwipsPerInch / 2.0;

Frame TextFrame(const PageSetup& page) {
    return {static_cast<qreal>(page.left), std::max<qreal>(page.TextWidth(), kSmallestSide),
            std::max<qreal>(page.TextHeight(), kSmallestSide)};
}

/// A header or footer, which takes no room when it is empty.
Band Running(const QTextDocument& text, const PageSetup& page, PageNumbers numbers) {
    Band whole;
    if (!text.isEmpty()) {
        ForEachBand(text, TextFrame(page), numbers, [&](const Band& band) { whole.Append(band); });
    }
    return whole;
}

// A page size is given upright and turned by the orientation: 16838 by 11906 twips becomes 11906
// by 16838 in landscape. Full page mode puts the origin at the edge of the paper.
QPageLayout PaperOf(const PageSetup& page) {
    const QSizeF upright(std::min(page.width, page.height), std::max(page.width, page.height));
    QPageLayout paper(QPageSize(upright / kTwipsPerInch, QPageSize::Inch),
                      page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait, {});
    paper.setMode(QPageLayout::FullPageMode);
    return paper;
}

}  // namespace

Paginator::Paginator(const RichDocument& document, LineCache* editing)
    : document(document), showsCaret(editing != nullptr) {
    const PageSetup& page = document.page;
    const qreal header = Running(*document.header, page, kWidestNumbers).height;
    const qreal footer = Running(*document.footer, page, kWidestNumbers).height;
    // With a top margin of 1440, a header of 900 that starts at 720 pushes the body down to 1620.
    top = std::max<qreal>(page.top, header > 0 ? page.headerDistance + header : 0);
    bottom = page.height - std::max<qreal>(page.bottom, footer > 0 ? page.footerDistance + footer : 0);
    bottom = std::max(bottom, top + kSmallestSide);

    // Needs the top and bottom, and must come before the first band, since Room looks at the last
    // page.
    StartPage();
    Frame frame = TextFrame(page);
    frame.height = bottom - top;
    std::vector<Band> kept;
    ForEachBand(
        *document.body, frame, kWidestNumbers,
        [&](Band band) {
            if (band.startsPage) {
                PlaceTogether(kept);
            }
            // Blank lines after a heading join its group, so that they cannot part it from the
            // text it belongs to.
            const bool holdsOn = band.keepWithNext || (band.blank && !kept.empty());
            kept.push_back(std::move(band));
            if (!holdsOn) {
                PlaceTogether(kept);
            }
        },
        editing);
    PlaceTogether(kept);
}

// Finds the last recorded line start at or before the position; one ahead of them all counts as
// page 1.
int Paginator::PageOf(int position) const {
    const auto after = pageByPosition.upper_bound(position);
    return after == pageByPosition.begin() ? 1 : std::prev(after)->second;
}

void Paginator::PlaceTogether(std::vector<Band>& bands) {
    if (bands.empty()) {
        return;
    }
    // The last band needs only its least part here. A heading of 500 before a paragraph with a
    // least height of 600 moves on when 1000 are left. A group taller than a whole page stays,
    // since moving would not help it.
    qreal needed = 0;
    for (const Band& band : bands) {
        needed += band.spaceBefore + (&band == &bands.back() ? band.leastHeight : band.height);
    }
    const bool movesOn = bands.size() > 1 && needed > Room() && needed <= bottom - top;
    if (!pageIsFresh && (bands.front().startsPage || movesOn)) {
        StartPage();
    }
    if (const Band& first = bands.front(); first.startsPage && !first.isParagraph && !first.lines.empty()) {
        // The unseen paragraph in front of a table belongs to the table's page.
        pageByPosition.emplace(first.lines.front().position - 1, PageCount());
    }
    for (Band& band : bands) {
        Place(std::move(band));
    }
    bands.clear();
}

void Paginator::Place(Band band) {
    // Blank lines never open a page, which might remain empty, unless a caret in them would leave the paper.
    if (band.blank && showsCaret && pages.back().height + band.height > document.page.height) {
        StartPage();
    }
    // A turn either cuts a piece off or opens a page. On a fresh page it cuts even below the least
    // height, as a further page would offer no more room.
    while (!band.blank && band.spaceBefore + band.height > Room()) {
        if (pageIsFresh || band.spaceBefore + band.leastHeight <= Room()) {
            Put(band.CutOff(Room() - band.spaceBefore));
            if (band.lines.empty()) {
                return;
            }
        }
        StartPage(band.heading.get());
        band.spaceBefore = 0;
    }
    Put(band);
}

// A position keeps the first page noted for it. Repeated heading rows do not come through here, so
// a cursor in them is found where they first stand.
void Paginator::Put(const Band& band) {
    for (const Band::Line& line : band.lines) {
        pageByPosition.emplace(line.position, PageCount());
    }
    pages.back().Append(band);
    pageIsFresh = false;
}

void Paginator::StartPage(const std::vector<Band>* heading) {
    Band page{.height = top};
    if (heading != nullptr) {
        for (const Band& row : *heading) {
            page.Append(row);
        }
    }
    // Repeated rows that reach past the middle of the body are left out, so that the text below
    // them still gets on.
    const bool headingCrowds = page.height > (top + bottom) / 2;
    pages.push_back(headingCrowds ? Band{.height = top} : std::move(page));
    pageIsFresh = true;
}

void Paginator::PaintPage(QPainter& painter, int number) const {
    const PageSetup& page = document.page;
    const PageNumbers numbers{number, PageCount()};
    const Band footer = Running(*document.footer, page, numbers);
    Running(*document.header, page, numbers).Paint(painter, page.headerDistance, numbers);
    pages[number - 1].Paint(painter, 0, numbers);
    footer.Paint(painter, page.height - page.footerDistance - footer.height, numbers);
}

void Paginator::Print(QPagedPaintDevice& device, int firstPage, int lastPage) const {
    firstPage = std::max(firstPage, 1);
    lastPage = std::min(lastPage, PageCount());
    if (firstPage > lastPage) {
        return;
    }
    const auto require = [](bool done) {
        if (!done) {
            throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                        "The printer did not accept the document.");
        }
    };
    const QPageLayout paper = PaperOf(document.page);
    device.setPageSize(paper.pageSize());
    device.setPageOrientation(paper.orientation());
    device.setPageLayout(paper);

    QPainter painter;
    require(painter.begin(&device));
    // A printer that insists on margins has its origin inside them.
    painter.translate(-device.pageLayout().paintRectPixels(device.logicalDpiX()).topLeft());
    painter.scale(static_cast<qreal>(device.logicalDpiX()) / kTwipsPerInch,
                  static_cast<qreal>(device.logicalDpiY()) / kTwipsPerInch);
    for (int number = firstPage; number <= lastPage; ++number) {
        // Beginning to paint has already opened the first page.
        require(number == firstPage || device.newPage());
        PaintPage(painter, number);
    }
    require(painter.end());
}

QByteArray WritePdf(const RichDocument& document, const QString& title) {
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    // One dot is then one twip, so Print scales by 1.
    writer.setResolution(kTwipsPerInch);
    writer.setTitle(title.isEmpty() ? document.body->metaInformation(QTextDocument::DocumentTitle) : title);
    Paginator(document).Print(writer);
    return file.data();
}

}  // namespace zq
