#include "outputs/naesb.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QUrl>

#include <array>
#include <future>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "framework/date_text.h"
#include "outputs/csv.h"
#include "outputs/output_folder.h"
#include "outputs/page_frame.h"
#include "platform/os/folders.h"
#include "platform/os/ordered_work.h"
#include "platform/richtext/html.h"
#include "tariff/in_force.h"
#include "tariff/lookups.h"
#include "tariff/section_numbers.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

constexpr int kBaseNameLength = 20;
constexpr int kListedTitleLength = 230;
constexpr auto kGenerating = "Generating NAESB files. Please wait...";
constexpr auto kContentsTitle = "Table of Contents";
constexpr qreal kLineGap = 4;
const TextStyle kPlain{.size = 8};

QString BaseName(const QString& tariffTitle) {
    static const QRegularExpression unfit(R"([\[\]\\/:*?"<>|!'\x00-\x1F])");
    return tariffTitle.left(kBaseNameLength).remove(unfit);
}

/// A link's target is written as it is given.
void AddLink(DocumentBuilder& builder, const QString& text, const QString& target, TextStyle style = {}) {
    style.size = kPlain.size;
    builder.AddLink(text, target, style);
}

QString LinkTo(const QString& file) {
    return QString::fromLatin1(QUrl::toPercentEncoding(file));
}

/// A version's body, read apart from the rest, so that pages can be made while later ones are read.
struct StoredText : Row {
    static constexpr auto kTable = ApprovedRow::kTable;

    QByteArray sect_text;

    ZQ_FIELDS(sect_text);
};

class NaesbSet {
public:
    /// Reads all but the texts, in a read that lasts until the texts are read too, so that the set shows one
    /// state of the tariff.
    NaesbSet(Desktop& desktop, TariffKey tariff, QDate day, StagedFiles& files, Numbering numbering)
        : database(desktop.Database()),
          reading(database),
          files(files),
          numbering(numbering),
          company(GetCompName(database, tariff.respondent_id).trimmed()),
          title(GetTariffTitle(database, tariff).trimmed()),
          baseName(BaseName(title)),
          sections(BuildTariffOutline(desktop, tariff, day, SectionOrder::Number, TitlePage::With)),
          texts(sections.size()) {}

    /// With nothing in force, the list still says what it would hold.
    void NAESBGenerateFileReference() const {
        QByteArray list =
            CsvHeader({"section_filename", "section_number", "section_title", "company_section_number"});
        for (size_t row = 0; const SectionVersion& section : sections) {
            list += CsvRecord({PageFile(row++), section.sect_num, section.sect_title.left(kListedTitleLength),
                               section.sect_alt_num});
        }
        files.Write(baseName + "_fileref.txt", list);
    }

    /// The pages are made and written on several threads, each in a document of its own, each as soon as its
    /// text has been read.
    void NAESBGenerate(const ScopedProgress& progress) {
        progress.Show(kGenerating);
        // The contents page, the largest, needs no text, and is made alongside the others.
        auto contents = std::async(std::launch::async, [this] { return ContentsPage(); });
        const int count = static_cast<int>(sections.size());
        WorkAsGiven pages(count, [&](int row) { files.Write(PageFile(row), SectionPage(row)); });
        ReadTexts(pages);
        for (int row = 0; row < count; ++row) {
            pages.Take(row);
            ShowFileProgress(progress, kGenerating, row + 1, sections.size());
        }
        progress.Show("Finishing NAESB Generation");
        files.Write(ContentsFile(), contents.get());
    }

private:
    /// Gives each page its text as the text comes, in the order of the file, and then ends the read.
    void ReadTexts(WorkAsGiven& pages) {
        std::unordered_map<RecNo, int> rows;
        std::vector<RecNo> versions;
        for (int row = 0; const SectionVersion& section : sections) {
            rows.emplace(section.recno, row++);
            versions.push_back(section.recno);
        }
        std::ranges::sort(versions);
        size_t given = 0;
        database.ForEach<StoredText>(Where::In("recno", versions), [&](StoredText&& stored) {
            const int row = rows.at(stored.recno);
            texts[row] = std::move(stored.sect_text);
            pages.Give(row);
            ++given;
        });
        reading.End();
        // A page that is never given would be waited for without end.
        if (given != sections.size()) {
            throw Error(database.FaultKind(), ErrorNumber::TableDamaged,
                        QString("%1 does not hold the texts of all the sections that it lists as in force.")
                            .arg(database.Path()),
                        database.Path());
        }
    }

    [[nodiscard]] QString PageFile(size_t row) const {
        return baseName + QString("%1.htm").arg(row + 1, 6, 10, QChar('0'));
    }
    [[nodiscard]] QString ContentsFile() const { return baseName + "_contents.htm"; }
    [[nodiscard]] QString LabelOf(const SectionVersion& section) const {
        return section.IsTitlePage() ? kTitlePageNumber : HeadingOf(section, numbering);
    }

    /// A page's document: the company and the tariff, and then what `addContent` adds. Touches nothing but
    /// what it makes, so that pages can be made side by side.
    [[nodiscard]] std::unique_ptr<QTextDocument> Page(
        const QString& subject, const std::function<void(DocumentBuilder&)>& addContent) const {
        auto page = NewText();
        page->setMetaInformation(QTextDocument::DocumentTitle, title + ": " + subject);
        {
            DocumentBuilder builder(*page);
            builder.TxLoadFmtStr(company + '\n' + title + "\n\n", {.size = 8, .italic = true});
            addContent(builder);
        }
        return page;
    }

    [[nodiscard]] PageTexts TextsOf(size_t row) const {
        const SectionVersion& section = sections[row];
        const bool heading = !section.IsTitlePage();
        return {.subject = LabelOf(section),
                .previous = row > 0 ? LinkTo(PageFile(row - 1)) : QString(),
                .next = row + 1 < sections.size() ? LinkTo(PageFile(row + 1)) : QString(),
                .effective = DateTextOrBlanks(section.effective_date),
                .heading = heading ? HeadingOf(section, numbering) : QString(),
                .headingStandsAlone = !heading || HeadingStandsAlone(section)};
    }

    /// Pages have one frame for each way of having the links and the heading or not.
    static constexpr int kFrames = 8;
    static int FrameOf(const PageTexts& texts) {
        return (texts.previous.isEmpty() ? 0 : 1) | (texts.next.isEmpty() ? 0 : 2) |
               (texts.heading.isEmpty() ? 0 : 4);
    }

    /// Written by the first page that needs it, while the others wait.
    [[nodiscard]] const std::optional<PageFrame>& Frame(int frame) const {
        std::call_once(framing[frame], [&] {
            const PageTexts marks = PageFrame::Marks((frame & 1) != 0, (frame & 2) != 0, (frame & 4) != 0);
            frames[frame] = PageFrame::Of(
                marks, WriteHtmlPage(*Page(marks.subject,
                                           [&](DocumentBuilder& builder) { AddFrame(builder, marks); })));
        });
        return frames[frame];
    }

    /// Most pages are their frame, filled in, and their text's paragraphs; the others are made whole.
    [[nodiscard]] QByteArray SectionPage(size_t row) const {
        const PageTexts own = TextsOf(row);
        const auto addText = [&](DocumentBuilder& builder) { AddText(builder, sections[row], texts[row]); };
        if (const std::optional<PageFrame>& frame = Frame(FrameOf(own)); frame && frame->Fits(own)) {
            const auto text = NewText();
            {
                DocumentBuilder builder(*text);
                addText(builder);
            }
            if (BeginsWithParagraph(*text)) {
                const HtmlPage written = WriteHtmlPage(*text);
                return frame->Filled(own) + written.paragraphs + written.closing;
            }
        }
        return WriteHtml(*Page(own.subject, [&](DocumentBuilder& builder) {
            AddFrame(builder, own);
            addText(builder);
        }));
    }

    /// Whether the text's first paragraph holds text and stands in no table: the paragraph then takes the
    /// place of the empty one that ends the frame, with its own formats.
    static bool BeginsWithParagraph(const QTextDocument& text) {
        const QTextBlock first = text.firstBlock();
        return first.length() > 1 && QTextCursor(first).currentFrame() == text.rootFrame();
    }

    void AddFrame(DocumentBuilder& builder, const PageTexts& own) const {
        AddLink(builder, "Contents", LinkTo(ContentsFile()));
        if (!own.previous.isEmpty()) {
            builder.TxLoadFmtStr(" / ", kPlain);
            AddLink(builder, "Previous", own.previous);
        }
        if (!own.next.isEmpty()) {
            builder.TxLoadFmtStr(" / ", kPlain);
            AddLink(builder, "Next", own.next);
        }
        builder.TxLoadFmtStr("\n\n\nEffective: " + own.effective + '\n', kPlain);
        if (!own.heading.isEmpty()) {
            AddHeading(builder, own.heading, own.headingStandsAlone,
                       {.size = 8, .bold = true, .spaceBefore = kLineGap});
        }
    }

    struct ContentsLine {
        QString label;
        QString target;
        TextStyle style;
    };

    [[nodiscard]] std::vector<ContentsLine> ContentsLines() const {
        std::vector<ContentsLine> lines;
        for (size_t row = 0; const SectionVersion& section : sections) {
            TextStyle style = ContentsStyle(section);
            style.spaceBefore += kLineGap;
            lines.push_back({LabelOf(section), LinkTo(PageFile(row++)), style});
        }
        return lines;
    }

    /// From the frame where the lines fit it, else made whole.
    [[nodiscard]] QByteArray ContentsPage() const {
        const std::vector<ContentsLine> lines = ContentsLines();
        if (auto framed = ContentsInFrame(lines)) {
            return *framed;
        }
        return WriteHtml(
            *Page(kContentsTitle, [&](DocumentBuilder& builder) { AddContents(builder, lines); }));
    }

    [[nodiscard]] std::optional<QByteArray> ContentsInFrame(const std::vector<ContentsLine>& lines) const {
        if (lines.empty()) {
            return std::nullopt;
        }
        std::vector<TextStyle> ways;
        std::vector<size_t> wayOf;
        for (const ContentsLine& line : lines) {
            auto way = std::ranges::find(ways, line.style);
            if (way == ways.end()) {
                way = ways.insert(way, line.style);
            }
            wayOf.push_back(way - ways.begin());
        }
        const std::vector<QString> marks = ContentsFrame::Marks();
        std::vector<HtmlPage> written;
        for (const TextStyle& way : ways) {
            written.push_back(WriteHtmlPage(*Page(kContentsTitle, [&](DocumentBuilder& builder) {
                AddContents(builder, {{marks[0], marks[1], way}});
            })));
        }
        const auto frame = ContentsFrame::Of(written);
        if (!frame) {
            return std::nullopt;
        }
        QByteArray page = frame->Opening();
        for (size_t row = 0; row < lines.size(); ++row) {
            const auto line = frame->Line(wayOf[row], lines[row].label, lines[row].target);
            if (!line) {
                return std::nullopt;
            }
            page += *line;
        }
        return page + frame->Closing();
    }

    void AddContents(DocumentBuilder& builder, const std::vector<ContentsLine>& lines) const {
        if (!sections.empty()) {
            AddLink(builder, "Next", LinkTo(PageFile(0)));
            builder.TxLoadFmtStr("\n", kPlain);
        }
        builder.TxLoadFmtStr(QString(kContentsTitle) + "\n\n",
                             {.size = 8, .bold = true, .alignment = Qt::AlignHCenter});
        for (const ContentsLine& line : lines) {
            AddLink(builder, line.label, line.target, line.style);
            builder.TxLoadFmtStr("\n", kPlain);
        }
    }

    Container& database;
    Container::HeldRead reading;
    StagedFiles& files;
    const Numbering numbering;
    const QString company;
    const QString title;
    const QString baseName;
    const std::vector<ApprovedRow> sections;
    /// Each written once, before its page is given, and read only by the page's work.
    std::vector<QByteArray> texts;
    mutable std::array<std::once_flag, kFrames> framing;
    mutable std::array<std::optional<PageFrame>, kFrames> frames;
};

}  // namespace

void NAESBCreate(Desktop& desktop, TariffKey tariff, QDate day, const QString& folder, Numbering numbering) {
    if (!QFileInfo(folder).isDir()) {
        return;
    }
    {
        // The set appears whole or not at all: a page that cannot be written leaves the folder as it was.
        StagedFiles files(folder);
        const ScopedProgress progress(desktop.prompter, "Creating file Reference List");
        NaesbSet set(desktop, tariff, day, files, numbering);
        files.WriteAndPlace([&] {
            set.NAESBGenerateFileReference();
            set.NAESBGenerate(progress);
        });
    }
    desktop.prompter.Tell({"NAESB Generation Complete",
                           "NAESB generation complete. Please note the following location\n"
                           "which was the specified destination for the NAESB results.\n\n     " +
                               QDir::toNativeSeparators(folder)});
}

}  // namespace zq
