#include "ui/filings/list_boxes.h"

#include "tariff/section_items.h"

namespace zq {
namespace {

constexpr int kNoFilings = -99;
constexpr int kNoSections = -1;

QVariant FilingNumber(const FilingRow& filing) {
    return filing.revision_id > 0 ? filing.revision_id : QVariant();
}

QString StatusLogLine(FilingStatusLetter status) {
    switch (status) {
        case FilingStatusLetter::Open:
            return "looking for status code of 500";
        case FilingStatusLetter::Filed:
            return "looking for status code of 530";
        default:
            return "Status info not known";
    }
}

}  // namespace

listrevisions::listrevisions(const QString& name)
    : Grid(name, {{"Filing", 0, &FilingRow::revision_title},
                  {"ZEMB Docket", 16, &FilingRow::ZEMB_docket},
                  {"Filing #", 5, FilingNumber}}) {}

void listrevisions::GetRevisions(Desktop& desktop, TariffKey tariff, const FilingChoice& choice) {
    desktop.app.Write2Log(StatusLogLine(choice.status));
    desktop.app.Write2Log("Types: " + choice.TypeLetters() +
                          "\r\nStatus: " + static_cast<char>(choice.status));

    const bool hasTariff = tariff.respondent_id > 0 && tariff.tariff_id > 0;
    std::vector<FilingRow> filings = FilingsOf(desktop.Database(), tariff, choice);
    if (filings.empty()) {
        FilingRow& placeholder = filings.emplace_back();
        placeholder.revision_id = kNoFilings;
        placeholder.revision_title = hasTariff ? "No Revisions Available" : "";
    }
    SetRows(std::move(filings));
}

listsections::listsections(const QString& name)
    : Grid(name, {{"Section", 0, [](const ProposedRow& row) { return SectionLabel(row).trimmed(); }},
                  {"Option", 6, &ProposedRow::option_letter}}) {
    setSelectionMode(ExtendedSelection);
    SetSortable(false);
}

void listsections::GetSections(Desktop& desktop, const FilingRow& filing) {
    auto [sections, whenNone] = SectionsToLink(desktop.Database(), filing);
    if (sections.empty()) {
        ProposedRow& placeholder = sections.emplace_back();
        placeholder.sect_id = kNoSections;
        placeholder.sect_title = whenNone;
    }
    SetRows(std::move(sections));
}

}  // namespace zq
