/*
 * Builds rich text documents, sends them through saving, loading, pasting, HTML export and Word
 * conversion, and checks what comes out. EveryFeature assembles one rich sample from small format
 * helpers, and tests compare either the saved bytes or the list of labelled lines that Paragraphs
 * distils from a document. Tests that need real files share the DocumentFiles fixture, which
 * writes inputs to a scratch folder and lets LibreOffice convert them there. Several inputs are
 * damaged on purpose, to check the error and that an open document stays as it was.
 */
#include "platform/richtext/formats.h"

#include <QBuffer>
#include <QMimeData>
#include <QTextList>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/richtext/document.h"
#include "platform/richtext/document_builder.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/word_converter.h"
#include "support/pdf_text.h"
#include "support/testing.h"
#include "support/word_six.h"

namespace zq {
namespace {

using testing::AllOf;

// Serves both as input in EveryFeature and as the expected value after loading, so a property
// added here is tested without further change. The size is a half point on purpose: RTF counts
// font sizes in half points, so 13.5 is stored as 27 and needs no rounding.
QTextCharFormat Decorated() {
    QTextCharFormat format;
    format.setFontFamilies({"Times New Roman"});
    format.setFontPointSize(13.5);
    format.setFontWeight(QFont::Bold);
    format.setFontItalic(true);
    format.setFontUnderline(true);
    format.setFontStrikeOut(true);
    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    format.setForeground(QColor(200, 0, 0));
    format.setBackground(QColor(255, 255, 0));
    format.setAnchor(true);
    format.setAnchorHref("rates and terms.html");
    return format;
}

QTextBlockFormat Indented() {
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignJustify);
    format.setLeftMargin(48);
    format.setRightMargin(24);
    // A negative indent makes a hanging paragraph: the first line starts at 48 - 12 = 36, the
    // others at 48.
    format.setTextIndent(-12);
    format.setTopMargin(8);
    format.setBottomMargin(4);
    format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    format.setTabPositions({{192, QTextOption::RightTab}});
    return format;
}

// The image writer opens the closed buffer itself. The round trip test calls this again and looks
// for the same bytes in the HTML, so the result must be equal at each call.
QByteArray RedSquare() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer png;
    image.save(&png, "png");
    return png.data();
}

// Row 0 becomes one cell across both columns, while cell (1, 1) alone gets a border of 2 and a
// grey background. The round trip test looks for exactly these values.
void AddRateTable(QTextCursor& cursor) {
    QTextTable* table = cursor.insertTable(2, 2, TableFormat({200, 120}));
    table->mergeCells(0, 0, 1, 2);
    QTextTableCellFormat shaded = CellFormat(2, Qt::blue);
    shaded.setBackground(QColor(220, 220, 220));
    table->cellAt(1, 1).setFormat(shaded);
    table->cellAt(0, 0).firstCursorPosition().insertText("Schedule");
    table->cellAt(1, 0).firstCursorPosition().insertText("Reservation");
    table->cellAt(1, 1).firstCursorPosition().insertText("$4.25");
    // insertTable leaves the cursor in the first cell. Without this move, the text that the caller
    // adds next would land inside the table.
    cursor.movePosition(QTextCursor::End);
}

// The order matters to the tests: the decorated paragraph must stay first, because its block and
// first fragment are compared by position, and the one page break yields the two pages that the
// PDF checks expect. The page size is A4 in twips.
RichDocument EveryFeature() {
    RichDocument document{.page = {.width = 11906, .height = 16838, .left = 1000, .top = 1500}};
    QTextCursor cursor(document.body.get());
    cursor.setBlockFormat(Indented());
    cursor.insertText("Decorated", Decorated());
    // The empty format stops the decoration of the previous text from carrying over. The
    // characters include the braces and backslash that RTF must escape, some outside Latin-1, and
    // one that takes two UTF-16 units.
    cursor.insertText(" § 5 {€} \\ Ω 費 𝄞\ttabbed", {});
    cursor.insertImage(PictureFormat(RedSquare(), {32, 16}));
    // Passing empty formats matters: insertBlock without arguments would copy the indents here,
    // and list membership at the later calls.
    cursor.insertBlock({}, {});
    cursor.createList(QTextListFormat::ListLowerAlpha);
    // insertText turns the line feed into a new paragraph of the same list, so this gives "a.
    // firm" and "b. interruptible".
    cursor.insertText("firm\ninterruptible");
    cursor.insertBlock({}, {});
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText("bullet");
    cursor.insertBlock({}, {});
    cursor.insertText("Rates");
    AddRateTable(cursor);
    cursor.insertText("Before the break");
    InsertPageBreak(cursor);
    cursor.insertText("After the break");
    document.header->setPlainText("Company head");
    DocumentBuilder footer(*document.footer);
    footer.TxLoadFmtStr("Sheet ");
    footer.AddPageField(PageField::PageNumber);
    return document;
}

/// The paragraphs that hold words, each with the label of its list.
QStringList Paragraphs(const RichDocument& document) {
    QStringList paragraphs;
    // The walk goes through table cells as well, so the text of a cell appears as an entry of its
    // own, in document order.
    for (QTextBlock block = document.body->begin(); block.isValid(); block = block.next()) {
        const QString label = block.textList() != nullptr ? block.textList()->itemText(block) : QString();
        if (!block.text().trimmed().isEmpty()) {
            // simplified() drops the leading space left by an empty label and turns tabs and runs
            // of spaces into one space, so comparisons ignore such spacing.
            paragraphs << (label + ' ' + block.text()).simplified();
        }
    }
    return paragraphs;
}

// Looks only at direct children of the root frame. The result is null when there is no child frame
// or when the first one is not a table, so callers check it before use.
QTextTable* FirstTable(const RichDocument& document) {
    return qobject_cast<QTextTable*>(document.body->rootFrame()->childFrames().value(0));
}

// Texts made side by side start from these in place of Qt's own empty formats: they must carry what those do,
// no more, and a change to one must reach no other.
template <class Format>
void ExpectEmptyAsQtMakesIt() {
    Format changed = EmptyFormat<Format>();
    EXPECT_EQ(changed, Format());
    EXPECT_EQ(changed.properties(), Format().properties());
    EXPECT_EQ(changed.type(), Format().type());
    // Format data is shared until written to. This write must detach the copy, and the next line
    // asks for a new empty format to see that it did.
    changed.setProperty(QTextFormat::FontPointSize, 31.0);
    EXPECT_EQ(EmptyFormat<Format>(), Format());
}

// Qt creates table cell and image formats with an object type already set, so for these two
// "empty" still means one stored property.
TEST(StoredText, AFormatStartedEmptyIsWhatQtMakesFromNothing) {
    ExpectEmptyAsQtMakesIt<QTextCharFormat>();
    ExpectEmptyAsQtMakesIt<QTextBlockFormat>();
    ExpectEmptyAsQtMakesIt<QTextTableCellFormat>();
    ExpectEmptyAsQtMakesIt<QTextImageFormat>();
}

TEST(StoredText, EveryFeatureSurvivesSavingAndLoading) {
    const RichDocument original = EveryFeature();
    const RichDocument loaded = ReadDocument(WriteDocument(original));

    EXPECT_EQ(WriteDocument(loaded).toStdString(), WriteDocument(original).toStdString());
    EXPECT_EQ(Paragraphs(loaded), Paragraphs(original));
    EXPECT_EQ(loaded.page, original.page);
    const QTextBlock first = loaded.body->begin();
    for (const auto& [wanted, found] : {std::pair<QTextFormat, QTextFormat>(Indented(), first.blockFormat()),
                                        {Decorated(), first.begin().fragment().charFormat()}}) {
        SCOPED_TRACE(wanted.isBlockFormat() ? "paragraph format" : "character format");
        // Merging the wanted properties into the found ones changes nothing if each is already
        // there with the same value. Extra properties in the loaded format are thus allowed, while
        // missing or altered ones fail.
        QTextFormat merged = found;
        merged.merge(wanted);
        EXPECT_EQ(merged.properties(), found.properties());
    }
    const QTextTable* table = FirstTable(loaded);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(table->format().columnWidthConstraints(), TableFormat({200, 120}).columnWidthConstraints());
    EXPECT_EQ(table->cellAt(1, 1).format().background().color(), QColor(220, 220, 220));
    EXPECT_EQ(table->cellAt(1, 1).format().toTableCellFormat().topBorder(), 2);
    // The page field in the footer must count: the text after the break stands on the second page,
    // which therefore ends in "Sheet 2".
    EXPECT_THAT(PdfPages(loaded), ElementsAre(HasText("Company head"), HasText("After the break Sheet 2")));
    // Finding the base64 of the original PNG shows that the picture came through RTF and into the
    // HTML with its bytes unchanged.
    EXPECT_THAT(
        QString(WriteDocument(loaded, DocumentFormat::Html)),
        AllOf(HasText(RedSquare().toBase64()), HasText("href=\"rates and terms.html\""), HasText("費")));
}

TEST(StoredText, WhatWordProcessorsWriteKeepsItsWords) {
    const std::pair<const char*, QStringList> cases[] = {
        {R"(caf\'e9 \'80 {\uc2\u8212 --} \u-10188?\u-8930? a\emdash b)", {"café € — 𝄞 a—b"}},
        {R"({\fonttbl{\f1\fcharset204 Arial;}{\f2\fcharset128 Mincho;}}\f1\'c4\f2\'94\'ef)", {"Д費"}},
        {R"(a{\*\unknown secret}{\info{\title t}}{\stylesheet{\s1 Normal;}}b)", {"ab"}},
        {R"(old {\deleted struck }{\revised new }rate)", {"old new rate"}},
        {R"(see {\field{\*\fldinst REF x}{\fldrslt section 4}})", {"see section 4"}},
        {R"(fee{\chftn}{\footnote\chftn  per day}\par next)", {"fee1", "next", "1 per day"}},
        {R"(a{\shp{\*\shpinst{\shptxt boxed\par}}{\shprslt boxed}}\par)", {"a", "boxed"}},
        {R"(\trowd\cellx900\intbl out\par\itap2 x\nestcell y\nestcell{\*\nesttableprops\nestrow}\itap1\cell\row)",
         {"out", "x y"}},
        {R"({\listtext 4.2\tab}\ls1\li720\fi-360 Gas\par{\listtext 4.3\tab}Oil\par)", {"4.2 Gas", "4.3 Oil"}},
        {R"({\listtext\u61623?\tab}Gas\par{\listtext\u61607?\tab}Oil\par)", {"• Gas", "▪ Oil"}},
        {R"({\*\listtable{\list{\listlevel\levelnfc0\levelstartat7{\leveltext\'02\'00.;}})"
         R"({\listlevel\levelnfc4\levelstartat1{\leveltext\'04\'00(\'01);}}\listid5}})"
         R"({\*\listoverridetable{\listoverride\listid5\ls1}}\ls1 A\par\ilvl1 B\par C\par\ilvl0 D\par\ilvl1 E\par)",
         {"7. A", "7(a) B", "7(b) C", "8. D", "8(a) E"}},
    };
    for (const auto& [body, paragraphs] : cases) {
        SCOPED_TRACE(body);
        // The space after \ansi ends that control word, so a body may begin with plain letters.
        EXPECT_EQ(Paragraphs(ReadDocument(R"({\rtf1\ansi )" + QByteArray(body) + '}')), paragraphs) << body;
    }
}

TEST(StoredText, HtmlGivesPaddingsTheirUnitAndLeavesTheWordsAlone) {
    // \trgaph90 is 90 twips, which is 6 pixels at 15 twips each. The cell text imitates a padding
    // without a unit, so adding "px" by a blind replacement over the whole HTML would spoil it.
    const RichDocument table =
        ReadDocument(R"({\rtf1\trowd\trgaph90\cellx4000\intbl padding-top:1; > 0\cell\row})");

    const QString html = WriteDocument(table, DocumentFormat::Html);

    EXPECT_THAT(html, HasText("padding-left:6px;"));
    EXPECT_THAT(html, HasText("padding-top:1; &gt; 0"));
}

TEST(StoredText, DamagedRtfIsRefusedAndChangesNothing) {
    const RichDocument open = EveryFeature();
    const QByteArray sound = WriteDocument(open);
    // The document is const, but that does not reach through its body pointer, so the cursor can
    // still edit. With everything selected, an insertion that went ahead would replace the whole
    // text, which makes a partial change easy to detect.
    QTextCursor cursor(open.body.get());
    cursor.select(QTextCursor::Document);

    // The inputs are a file cut in half, plain garbage, a \bin that announces far more bytes than
    // follow, and groups nested 1,100,001 deep. In the last one the braces balance, so only the
    // depth can be the reason for refusal.
    for (const QByteArray& bytes :
         QByteArrayList{sound.left(sound.size() / 2), "garbage", R"({\rtf1\bin999999999 x})",
                        R"({\rtf1)" + QByteArray(1'100'000, '{') + QByteArray(1'100'001, '}')}) {
        EXPECT_THROW(InsertRtf(cursor, bytes), Error);
    }
    EXPECT_THROW(InsertDocument(cursor, "\x89\x01\x02 binary"), Error);
    EXPECT_EQ(WriteDocument(open), sound);
}

TEST(StoredText, HtmlSpellsOutTheNumbersThatABrowserWouldGetWrong) {
    // The paragraph "Note" separates items (a) and (b), so the second item has to keep its label
    // although it does not directly follow the first.
    const RichDocument document = ReadDocument(
        R"({\rtf1{\listtext (a)\tab}\li720\fi-360 Firm\par\pard Note\par{\listtext (b)\tab}\li720\fi-360 Spot\par})");

    const QString html = WriteDocument(document, DocumentFormat::Html);

    EXPECT_THAT(html, AllOf(HasText("(a) Firm"), HasText("(b) Spot"), Not(HasText("<ol"))));
    // Spelling out the labels belongs to the HTML alone: the document itself still holds a real
    // list after writing.
    EXPECT_NE(document.body->lastBlock().textList(), nullptr);
}

TEST(StoredText, ATextOfOneEmptyListItemCanBeWrittenAsHtml) {
    const RichDocument document;
    QTextCursor(document.body.get()).createList(QTextListFormat::ListDecimal);

    EXPECT_THAT(QString(WriteDocument(document, DocumentFormat::Html)), HasText("<html>"));
}

TEST(StoredText, AwkwardShapesDoNotDriftFromSaveToSave) {
    const QByteArray table = "<table border=1><tr><td>a<td>b<tr><td>c<td>d</table>";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer photo;
    image.save(&photo, "jpeg");
    // These shapes put tables at the very start, against each other and at the end, let merged
    // cells cross rows, and place page breaks and lists inside or right before tables.
    const QByteArrayList shapes = {
        table,
        table + table,
        table + "<p>between</p>" + table + "<p>end</p>",
        "<table border=1><tr><td rowspan=2 colspan=2>a<td>b<tr><td>c<tr><td>d<td colspan=2>e</table>",
        "<table><tr><td><ol><li>a<li>b</ol><td><p align=right>c</p><p>d</p></table>",
        "<p>a</p><table style='page-break-before:always'><thead><tr><td>head</thead><tr><td>b</table>",
        "<table><tr><td>a<tr><td><p style='page-break-before:always'>b</p></table>",
        "<ol><li>a<ul><li>b<li>c</ul><li>d<ol type=i><li>e<li>f</ol></ol>",
        "<p>a<br>b<sub>2</sub><img src='data:image/jpeg;base64," + photo.data().toBase64() + "'></p>",
    };
    for (const QByteArray& shape : shapes) {
        const RichDocument original;
        original.body->setHtml(shape);
        const RichDocument loaded = ReadDocument(WriteDocument(original));
        // The reference is the save made after one load, since the original comes from HTML and
        // may differ in details. From then on, another load and save must give the same bytes.
        const QByteArray saved = WriteDocument(loaded);

        EXPECT_EQ(Paragraphs(loaded), Paragraphs(original)) << shape.constData();
        // No shape nests its tables, so each "<table" must give one child frame of the root. For
        // two touching tables that means 2, not one joined table.
        EXPECT_EQ(loaded.body->rootFrame()->childFrames().size(), shape.count("<table")) << shape.constData();
        // \jpegblip marks JPEG data in RTF, so a photo must stay a JPEG and other shapes must not
        // gain one.
        EXPECT_EQ(saved.contains("jpegblip"), shape.contains("jpeg"));
        EXPECT_EQ(WriteDocument(ReadDocument(saved)).toStdString(), saved.toStdString());
    }
}

TEST(StoredText, WhatIsPastedIsAlreadyWhatWillBeSaved) {
    QMimeData web;
    web.setHtml(
        "<h1>Title</h1><table><tr><td>outer<table><tr><td>inner</table></table><img src='/etc/hostname'>");
    const RichDocument document;
    QTextCursor cursor(document.body.get());

    // A file that is no picture is not read into the text: a frame stands in for it.
    EXPECT_EQ(Paste(cursor, web).unreadPictures, 1);

    // The object replacement character is not white space, so the paragraph that holds only the
    // picture's frame still passes the filter in Paragraphs.
    EXPECT_THAT(Paragraphs(document),
                ElementsAre("Title", "outer", "inner", QString(QChar::ObjectReplacementCharacter)));
    // Stricter than the drift test above: even the first save after pasting must equal the save of
    // the loaded copy.
    EXPECT_EQ(WriteDocument(ReadDocument(WriteDocument(document))), WriteDocument(document));
}

// Each test gets its own fixture object. Put writes an input and returns its path, ready to be
// passed on to LibreOffice or a loader.
class DocumentFiles : public testing::Test {
protected:
    QString Put(const QString& name, const QByteArray& content) {
        WriteFile(folder.Path(name), content);
        return folder.Path(name);
    }

    // Results go to the subfolder "theirs", so converting terms.rtf to rtf does not overwrite its
    // source. The returned path is worked out from the base name, which ends at the first dot; two
    // sources with the same base name and kind would share one result.
    QString SavedByLibreOffice(const QString& path, const QString& kind) {
        RunTool("soffice", {"--headless", "--convert-to", kind, "--outdir", folder.Path("theirs"), path});
        return folder.Path("theirs/" + QFileInfo(path).baseName() + '.' + kind);
    }

    ScratchFolder folder;
};

TEST_F(DocumentFiles, AnotherWordProcessorShowsOurWordFile) {
    SaveDocument(EveryFeature(), folder.Path("ours.doc"), DocumentFormat::Word);

    // Given a path, PdfPages reads the PDF that LibreOffice made from our Word file, so its own
    // layout decides the labels and page numbers seen here.
    EXPECT_THAT(PdfPages(SavedByLibreOffice(folder.Path("ours.doc"), "pdf")),
                ElementsAre(AllOf(HasText("Company head"), HasText("b. interruptible"),
                                  HasText("Reservation $4.25"), HasText("Sheet 1")),
                            HasText("After the break Sheet 2")));
}

TEST_F(DocumentFiles, AnotherWordProcessorsFilesLoadWithWordsTablesAndNumbers) {
    const QString source = Put(
        "terms.rtf",
        WriteDocument(ReadDocument(
            "<html><p>Terms für 5 €</p><ol type='I'><li>Firm<li>Spot</ol><table border=1><tr><td>Zone<td>4.25</table>")));
    QStringList paths;
    for (const char* kind : {"doc", "docx", "rtf"}) {
        paths << SavedByLibreOffice(source, kind);
    }

    int loaded = 0;
    LoadDocuments(paths, [&](int index, const RichDocument& document) {
        // Comparing and counting in one step requires the callback to run in the order of the
        // paths. The count after the batch shows that no file was left out.
        EXPECT_EQ(index, loaded++);
        EXPECT_THAT(Paragraphs(document),
                    ElementsAre("Terms für 5 €", "I. Firm", "II. Spot", "Zone", "4.25"));
        // A failed ASSERT returns from the lambda only, which keeps the null table from being used
        // on the next line.
        ASSERT_NE(FirstTable(document), nullptr);
        EXPECT_EQ(FirstTable(document)->columns(), 2);
    });
    EXPECT_EQ(loaded, 3);
}

TEST_F(DocumentFiles, WordFilesOfEveryAgeLoadInOneBatch) {
    // What WordSixFile makes, LibreOffice reads as Word 6 when it guesses the format itself.
    const QString six = Put("six.doc", WordSixFile("Rates of 1995 for firm service"));
    // Checks the helper first: if LibreOffice finds the same words in the generated file, a later
    // failure points to our loader.
    EXPECT_THAT(QString(ReadFile(SavedByLibreOffice(six, "txt"))), HasText("Rates of 1995 for firm service"));
    const QString ninetySeven = SavedByLibreOffice(Put("new.rtf", R"({\rtf1 Rates of 2003})"), "doc");

    QStringList loaded;
    // Word 6 files of other programs open their main stream with another mark.
    const QString otherMark = Put("other.doc", WordSixFile("Rates of 1994", false, 0xA699));
    // The batch mixes file generations on purpose; results must come back in the order of the
    // paths, whatever route each file takes.
    LoadDocuments({six, ninetySeven, Put("ninety-five.doc", WordSixFile("Rates of 1996")), otherMark,
                   Put("two.doc", WordTwoFile("Rates of 1992"))},
                  [&](int, const RichDocument& document) { loaded << PlainText(*document.body).trimmed(); });

    EXPECT_THAT(loaded, ElementsAre("Rates of 1995 for firm service", "Rates of 2003", "Rates of 1996",
                                    "Rates of 1994", "Rates of 1992"));
    EXPECT_EQ(PlainText(*LoadDocument(Put("alone.doc", WordTwoFile("Rates of 1991"))).body).trimmed(),
              "Rates of 1991");
}

TEST_F(DocumentFiles, AFileThatCannotBeReadIsNamedWithWhatIsWrong) {
    // A bit in the header of the main stream says that the text is encrypted.
    QByteArray locked = ReadFile(SavedByLibreOffice(Put("open.rtf", R"({\rtf1 secret})"), "doc"));
    const qsizetype header = locked.indexOf("\xEC\xA5");
    // Without this check, a mark that was not found (-1) would make the next line change byte 10
    // of the file instead of the flag. The bitwise or then sets the lowest bit and keeps the other
    // seven.
    ASSERT_GT(header, 0);
    locked[header + 11] = static_cast<char>(locked[header + 11] | 1);
    WriteFile(folder.Path("sheet.csv"), "a,b\n1,2\n");
    const QString workbook = SavedByLibreOffice(folder.Path("sheet.csv"), "xls");
    QByteArray cut = WordSixFile("cut short");
    // Truncating does nothing to shorter data, so this case depends on WordSixFile making more
    // than 1500 bytes.
    cut.truncate(1500);

    // The contents decide the complaint more than the names do: broken.doc and ruined.docx begin
    // like real Word files and then turn to filler, so they are called damaged, while notes.doc
    // holds plain words and is refused as a foreign format.
    const std::pair<QString, const char*> cases[] = {
        {Put("locked.doc", locked), "protected by a password. Please open it in Word and save it without"},
        {Put("locked6.doc", WordSixFile("secret", true)), "protected by a password"},
        {Put("broken.doc", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + QByteArray(3000, '\x01')), "damaged"},
        {Put("cut.doc", cut), "damaged"},
        {Put("ruined.docx", "PK\x03\x04" + QByteArray(3000, '\x01')), "damaged"},
        {workbook, "not a Word document"},
        {Put("notes.doc", "just words"), "is not a Word, RTF or HTML document"},
        {Put("deep.rtf", R"({\rtf1)" + QByteArray(1'100'000, '{') + QByteArray(1'100'001, '}')), "too large"},
        {folder.Path("gone.rtf"), "gone.rtf"},
    };
    for (const auto& [path, complaint] : cases) {
        SCOPED_TRACE(path.toStdString());
        const QString text = ErrorText([&] { (void)LoadDocument(path); });
        EXPECT_THAT(text, HasText(path));
        EXPECT_THAT(text, HasText(complaint));
    }
    // The same kind of plain text is accepted under a .txt name. Byte 0x80 becomes the euro sign,
    // as in Windows-1252, and \r\n counts as one paragraph break.
    EXPECT_THAT(Paragraphs(LoadDocument(Put("notes.txt", "5 \x80\r\nnet"))), ElementsAre("5 €", "net"));
}

TEST_F(DocumentFiles, AConverterThatIsMissingOrHangsIsReported) {
    WordConverter converter(std::chrono::milliseconds(100));
    converter.Add("PK\x03\x04");
    // The guard captures the old PATH before the next line replaces it, and puts it back however
    // the test ends, so later tests still find their tools.
    const auto restore = qScopeGuard([path = qgetenv("PATH")] { qputenv("PATH", path); });
    qputenv("PATH", QFile::encodeName(folder.Path()));

    EXPECT_THAT(ErrorText([&] { converter.Run(); }), HasText("libreoffice-writer"));

    QFile::setPermissions(Put("soffice", "#!/bin/sh\n/bin/sleep 600\n"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THAT(ErrorText([&] { converter.Run(); }), HasText("did not finish"));
}

}  // namespace
}  // namespace zq
