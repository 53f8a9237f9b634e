#include "outputs/naesb.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <future>
#include <unordered_map>

#include "framework/date_text.h"
#include "outputs/csv.h"
#include "outputs/output_folder.h"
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
constexpr qreal kLineGap = 4;
const TextStyle kPlain{.size = 8};

QString BaseName(const QString& tariffTitle) {
    static const QRegularExpression unfit(R"([\[\]\\/:*?"<>|!'\x00-\x1F])");
    return tariffTitle.left(kBaseNameLength).remove(unfit);
}

void AddLink(DocumentBuilder& builder, const QString& text, const QString& file, TextStyle style = {}) {
    style.size = kPlain.size;
    builder.AddLink(text, QUrl::toPercentEncoding(file), style);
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
        auto contents = std::async(std::launch::async, [this] {
            return Page("Table of Contents", [&](DocumentBuilder& builder) { AddContents(builder); });
        });
        const int count = static_cast<int>(sections.size());
        WorkAsGiven pages(count, [&](int row) {
            files.Write(PageFile(row), Page(LabelOf(sections[row]),
                                            [&](DocumentBuilder& builder) { AddSection(builder, row); }));
        });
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

    /// Touches nothing but what it makes, so that pages can be made side by side.
    [[nodiscard]] QByteArray Page(const QString& subject,
                                  const std::function<void(DocumentBuilder&)>& addContent) const {
        const auto page = NewText();
        page->setMetaInformation(QTextDocument::DocumentTitle, title + ": " + subject);
        {
            DocumentBuilder builder(*page);
            builder.TxLoadFmtStr(company + '\n' + title + "\n\n", {.size = 8, .italic = true});
            addContent(builder);
        }
        return WriteHtml(*page);
    }

    void AddSection(DocumentBuilder& builder, size_t row) const {
        AddLink(builder, "Contents", ContentsFile());
        if (row > 0) {
            builder.TxLoadFmtStr(" / ", kPlain);
            AddLink(builder, "Previous", PageFile(row - 1));
        }
        if (row + 1 < sections.size()) {
            builder.TxLoadFmtStr(" / ", kPlain);
            AddLink(builder, "Next", PageFile(row + 1));
        }
        const auto& section = sections[row];
        builder.TxLoadFmtStr("\n\n\nEffective: " + DateTextOrBlanks(section.effective_date) + '\n', kPlain);
        if (!section.IsTitlePage()) {
            AddHeading(builder, section, {.size = 8, .bold = true, .spaceBefore = kLineGap}, numbering);
        }
        AddText(builder, section, texts[row]);
    }

    void AddContents(DocumentBuilder& builder) const {
        if (!sections.empty()) {
            AddLink(builder, "Next", PageFile(0));
            builder.TxLoadFmtStr("\n", kPlain);
        }
        builder.TxLoadFmtStr("Table of Contents\n\n",
                             {.size = 8, .bold = true, .alignment = Qt::AlignHCenter});
        for (size_t row = 0; const SectionVersion& section : sections) {
            TextStyle style = ContentsStyle(section);
            style.spaceBefore += kLineGap;
            AddLink(builder, LabelOf(section), PageFile(row++), style);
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
