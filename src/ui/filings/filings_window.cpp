#include "ui/filings/filings_window.h"

#include "filing/filing_guard.h"
#include "filing/status_check.h"
#include "tariff/filing_records.h"
#include "tariff/filing_types.h"
#include "tariff/lookups.h"
#include "ui/filings/attachments_page.h"
#include "ui/filings/list_page.h"
#include "ui/filings/sections_page.h"
#include "ui/filings/status_page.h"
#include "ui/filings/submit_page.h"

namespace zq {
namespace {

enum Position { kList, kSections, kAttachments, kSubmit, kStatus };

}  // namespace

// The window opens from one state of the database, read in one transaction, which also spares asking a share
// again before each read whether a colleague has changed the file.
REVISIONS::REVISIONS(Workspace& workspace, TariffKey tariff)
    : REVISIONS(workspace, tariff, Container::HeldRead(workspace.desktop.Database())) {}

REVISIONS::REVISIONS(Workspace& workspace, TariffKey tariff, Container::HeldRead&& opening)
    : form_entry(workspace, tariff, kName),
      listPage(new FilingListPage(workspace, tariff)),
      pages{listPage, new SectionsPage(workspace), new AttachmentsPage(workspace), new SubmitPage(workspace),
            new StatusPage(workspace)},
      pageFrame(Pages("pageFrame", {{"Filin&g List", pages[kList]},
                                    {"Sect&ions", pages[kSections]},
                                    {"Filing Attach&ments", pages[kAttachments]},
                                    {"Su&bmit to ZEMB", pages[kSubmit]},
                                    {"&ZEMB Status", pages[kStatus]}})),
      opening(std::move(opening)) {
    cHelpTopic = "filings";
    ShowCaption();
    Arrange(pageFrame, {MakeCloseButton("&Close")}, {920, 560});
    MarkModifiedBy({findChild<QLineEdit*>("txtFilingFee")});

    connect(listPage->grid, &basegrid::CurrentRowChanged, this, &REVISIONS::ShowCurrentFiling);
    connect(pageFrame, &QTabWidget::currentChanged, this, &REVISIONS::TurnPage);
    connect(&workspace, &Workspace::TariffListChanged, this, [this] {
        ShowCaption();
        // The next new tariff may get the id of a deleted one, and with it this window.
        if (nTariffStatus == StatusCode::Invalid || !listPage->grid->Current()) {
            listPage->Reread();
        }
    });
    connect(&workspace, &Workspace::FilingChanged, this, [this](FilingKey filing) { Follow(filing.tariff); });
    connect(&workspace, &Workspace::SectionSaved, this,
            [this](SectionKey section) { Follow(section.tariff); });
}

bool REVISIONS::Init() {
    listPage->Reread();
    TurnPage();
    opening.End();
    listPage->grid->setFocus();
    return true;
}

void REVISIONS::Shown() {
    // Once asked today, the window has nothing to read again of what an exchange may change.
    if (RevisionStatusCheckDue(desktop)) {
        ExchangeWithZEMB(workspace, {tariff}, [this] { return RevisionStatusCheck(desktop, tariff); });
    }
}

void REVISIONS::Destroy() {
    pages[pageFrame->currentIndex()]->SetActive(false);
}

void REVISIONS::ShowCaption() {
    SetCaption("Tariff Filings - " + cTariffName);
}

void REVISIONS::Follow(TariffKey changed) {
    if (changed == tariff) {
        listPage->Reread();
    }
}

void REVISIONS::ShowCurrentFiling() {
    // Each page shows the filing from the same state of the database, read at once.
    desktop.Database().ReadConsistently([this] { ShowFiling(); });
}

void REVISIONS::ShowFiling() {
    const std::optional<FilingRow> current = listPage->grid->Current();
    const FilingRow filing = current.value_or(FilingRow());
    // When a colleague deletes the filing, the page in front must not go on quietly with another one.
    if (std::exchange(currentId, filing.revision_id) != filing.revision_id) {
        pageFrame->setCurrentIndex(kList);
        if (current && IsUnsent(filing.revision_status)) {
            WorkingRevAdd(desktop.context, filing.Filing());
        }
    }
    const FilingTypes types(desktop.Database());
    pageFrame->setTabEnabled(kSections, current && !types.IsInitRevision(filing.submission_type) &&
                                            !types.IsCancelRevision(filing.submission_type));
    for (const Position position : {kAttachments, kSubmit, kStatus}) {
        pageFrame->setTabEnabled(position, current.has_value());
    }
    for (FilingPage* page : pages) {
        page->SetFiling(filing);
    }
}

void REVISIONS::TurnPage() {
    for (int position = 0; FilingPage * page : pages) {
        page->SetActive(position++ == pageFrame->currentIndex());
    }
}

void REVISIONS::Jump2Filing(int filing) {
    listPage->Reread();
    if (listPage->Select(filing == 0 ? kBaselineFilingId : filing)) {
        pageFrame->setCurrentIndex(kList);
    }
}

void RevisionJump2Filing(Workspace& workspace, FilingKey filing) {
    if (REVISIONS* window = workspace.DoForm<REVISIONS>(filing.tariff)) {
        window->Jump2Filing(filing.revision_id);
    }
}

}  // namespace zq
