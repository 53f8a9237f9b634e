/*
 * Lays out documents, writes them as PDF and reads the words back page by page. Numbered words
 * from Words go in and WordsIn collects them again, so a lost, doubled or misplaced word shows up
 * as a difference. The Pages fixture supplies the document and the scratch file.
 */
#include "platform/richtext/paginator.h"

#include <QPdfWriter>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/richtext/document_builder.h"
#include "support/pdf_text.h"
#include "support/testing.h"

namespace zq {
namespace {

QString Words(const QString& stem, int count) {
    QStringList words;
    for (int i = 1; i <= count; ++i) {
        words << stem + QString::number(i);
    }
    return words.join(' ');
}

/// The words that start with `stem`, in the order of the pages.
QString WordsIn(const QStringList& pages, const QString& stem) {
    // The stem goes into the pattern unescaped, so it must not contain characters that are special
    // in regular expressions.
    return pages.join(' ').split(' ').filter(QRegularExpression("^" + stem)).join(' ');
}

class Pages : public testing::Test {
protected:
    void AddThreePages() {
        DocumentBuilder(*document.header).TxLoadFmtStr("Gas Tariff");
        DocumentBuilder footer(*document.footer);
        footer.AddPageField(PageField::PageNumber);
        footer.TxLoadFmtStr(" of ");
        footer.AddPageField(PageField::PageCount);
        DocumentBuilder body(*document.body);
        // A break follows the last text too, yet the tests expect three pages: a break at the end
        // adds no blank page.
        for (const char* text : {"first filing", "second \u00A7 \u0416", "third #"}) {
            body.TxLoadFmtStr(text);
            body.NewPage();
        }
    }

    ScratchFolder folder;
    // Initialised from folder, so it must be declared after it.
    const QString file = folder.Path("pages.pdf");
    RichDocument document;
};

TEST_F(Pages, APdfHasThePaperTheHeaderAndThePageNumbers) {
    // The width is 14 inches, or 14 * 72 = 1008 points; the height is 12240 / 20 = 612 points.
    document.page = {.width = 14 * kTwipsPerInch, .height = 12240};
    AddThreePages();

    WriteFile(file, WritePdf(document));

    EXPECT_THAT(RunTool("pdfinfo", {file}), HasText("1008 x 612 pts"));
    EXPECT_THAT(PdfPages(file),
                ElementsAre("Gas Tariff first filing 1 of 3", "Gas Tariff second \u00A7 \u0416 2 of 3",
                            "Gas Tariff third # 3 of 3"));
}

TEST_F(Pages, ARangeKeepsItsPageNumbersAndARefusalIsAnError) {
    AddThreePages();
    QPdfWriter printer(file);
    // The range runs past the end and is cut to the last page, which keeps its own number and the
    // full count.
    Paginator(document).Print(printer, 3, 99);
    EXPECT_THAT(PdfPages(file), ElementsAre("Gas Tariff third # 3 of 3"));

    QPdfWriter broken(folder.Path("missing/pages.pdf"));
    EXPECT_THROW(Paginator(document).Print(broken), Error);
}

TEST_F(Pages, NoWordIsLostAndAHeadingStaysWithItsText) {
    std::vector<int> headings;
    {
        DocumentBuilder body(*document.body);
        for (int i = 0; i < 60; ++i) {
            headings.push_back(body.Position());
            body.TxLoadFmtStr(QString("Heading%1.\n\n").arg(i), {.bold = true, .keepWithNext = true});
            // Lengths vary from 5 to 154 words (5 for i = 0, 42 for i = 1), so page ends fall at
            // many different points around the headings.
            body.TxLoadFmtStr(Words(QString("s%1w").arg(i), 5 + i * 37 % 150) + "\n");
        }
    }
    const Paginator paginator(document);
    const QStringList pages = PdfPages(document);

    ASSERT_EQ(pages.size(), paginator.PageCount());
    for (int i = 0; i < 60; ++i) {
        // The closing "w" keeps stems apart: "s1w" does not match "s11w1".
        const QString stem = QString("s%1w").arg(i);
        // PageOf counts from 1. The heading and the first word of its text must be on that same
        // page.
        EXPECT_THAT(pages[paginator.PageOf(headings[i]) - 1],
                    HasText(QString("Heading%1. %2").arg(i).arg(stem)));
        EXPECT_EQ(WordsIn(pages, stem), Words(stem, 5 + i * 37 % 150));
    }
}

TEST_F(Pages, ATableRepeatsItsHeadingAndSplitsARowTallerThanAPage) {
    QTextTableFormat format = TableFormat({200, 200});
    format.setHeaderRowCount(1);
    QTextTable& table = DocumentBuilder(*document.body).AddTable(80, format);
    table.cellAt(0, 0).firstCursorPosition().insertText("Zone");
    for (int row = 1; row < 80; ++row) {
        table.cellAt(row, 0).firstCursorPosition().insertText(QString("row%1").arg(row));
    }
    // The merged cell covers rows 70 to 72, and its 600 words must continue over a page end
    // without loss.
    table.mergeCells(70, 1, 3, 1);
    table.cellAt(70, 1).firstCursorPosition().insertText(Words("long", 600),
                                                         TextStyle{.size = 13}.Characters());

    const QStringList pages = PdfPages(document);

    EXPECT_GT(pages.size(), 4);
    EXPECT_THAT(pages, testing::Each(HasText("Zone")));
    // Row 0 is the heading, which leaves 79 numbered rows, each expected once and in order.
    EXPECT_EQ(WordsIn(pages, "row"), Words("row", 79));
    EXPECT_EQ(WordsIn(pages, "long"), Words("long", 600));
}

TEST_F(Pages, MarginsThatLeaveNoRoomStillPrintEverything) {
    // Together the margins take one and a half page heights, yet each page must still receive one
    // line.
    document.page.top = document.page.height / 2;
    document.page.bottom = document.page.height;
    DocumentBuilder(*document.body).TxLoadFmtStr("w1\nw2", {.size = 72});

    EXPECT_THAT(PdfPages(document), ElementsAre("w1", "w2"));
}

}  // namespace
}  // namespace zq
