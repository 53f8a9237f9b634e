#pragma once

#include <QByteArray>

#include <limits>
#include <map>
#include <vector>

#include "platform/richtext/document.h"
#include "platform/richtext/page_bands.h"

class QPagedPaintDevice;

namespace zq {

/// Breaks a document into pages, the same for every printer and for PDF, in time proportional to its size.
/// It leaves no single line of a paragraph at either end of a page and repeats the heading rows of tables.
/// The document is only read; it must stay as it is for as long as the paginator lives.
class Paginator {
public:
    /// An editor passes its cache.
    explicit Paginator(const RichDocument& document, LineCache* editing = nullptr);
    explicit Paginator(RichDocument&&) = delete;

    /// At least 1.
    [[nodiscard]] int PageCount() const { return static_cast<int>(pages.size()); }
    /// The page, counted from 1, that shows a cursor position of the body.
    [[nodiscard]] int PageOf(int position) const;

    /// Gives the device the document's paper and paints those of the pages that exist, as one job.
    /// Throws when the device does not take them.
    void Print(QPagedPaintDevice& device, int firstPage = 1,
               int lastPage = std::numeric_limits<int>::max()) const;

    /// Paints in twips from the paper's top left corner.
    void PaintPage(QPainter& painter, int number) const;
    [[nodiscard]] const Band& Body(int number) const { return pages[number - 1]; }

private:
    void PlaceTogether(std::vector<Band>& bands);
    void Place(Band band);
    void Put(const Band& band);
    void StartPage(const std::vector<Band>* heading = nullptr);
    [[nodiscard]] qreal Room() const { return bottom - pages.back().height; }

    const RichDocument& document;
    const bool showsCaret;
    qreal top = 0;  ///< Of the body, which gives way to a tall header or footer.
    qreal bottom = 0;
    std::vector<Band> pages;  ///< Each reaches from the paper's top edge to the end of its text.
    bool pageIsFresh = true;  ///< The last page holds nothing but repeated heading rows.
    std::map<int, int> pageByPosition;
};

/// The document as a PDF file, with its fonts embedded, under its own title or the one given.
[[nodiscard]] QByteArray WritePdf(const RichDocument& document, const QString& title = {});

}  // namespace zq
