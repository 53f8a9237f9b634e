#include "outputs/naesb.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <future>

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

class NaesbSet {
public:
    NaesbSet(Desktop& desktop, TariffKey tariff, QDate day, StagedFiles& files, Numbering numbering)
        : files(files),
          numbering(numbering),
          company(GetCompName(desktop.Database(), tariff.respondent_id).trimmed()),
          title(GetTariffTitle(desktop.Database(), tariff).trimmed()),
          baseName(BaseName(title)),
          sections(BuildTariffDataWithText(desktop, tariff, day, SectionOrder::Number, TitlePage::With)) {}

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

    /// The pages are made and written on several threads, each in a document of its own.
    void NAESBGenerate(const ScopedProgress& progress) const {
        progress.Show(kGenerating);
        // The contents page, the largest, is made alongside the others rather than after them.
        auto contents = std::async(std::launch::async, [this] {
            return Page("Table of Contents", [&](DocumentBuilder& builder) { AddContents(builder); });
        });
        WorkInOrder(
            static_cast<int>(sections.size()),
            [&](int row) {
                files.Write(PageFile(row), Page(LabelOf(sections[row]),
                                                [&](DocumentBuilder& builder) { AddSection(builder, row); }));
            },
            [&](int row) { ShowFileProgress(progress, kGenerating, row + 1, sections.size()); });
        progress.Show("Finishing NAESB Generation");
        files.Write(ContentsFile(), contents.get());
    }

private:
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
        AddText(builder, section, section.sect_text);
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

    StagedFiles& files;
    const Numbering numbering;
    const QString company;
    const QString title;
    const QString baseName;
    const std::vector<WithText<ApprovedRow>> sections;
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
        const NaesbSet set(desktop, tariff, day, files, numbering);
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
