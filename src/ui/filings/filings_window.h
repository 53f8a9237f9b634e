#pragma once

#include "ui/widgets/form_entry.h"

namespace zq {

class FilingListPage;
class FilingPage;

/// The filings of one tariff: their list, and on four more pages the one that is current in it.
class REVISIONS final : public form_entry {
public:
    static constexpr auto kName = "REVISIONS";

    REVISIONS(Workspace& workspace, TariffKey tariff);

    /// Shows the list with this filing current; 0 stands for the baseline filing. Does nothing when the list
    /// lacks it.
    void Jump2Filing(int filing);

private:
    REVISIONS(Workspace& workspace, TariffKey tariff, Container::HeldRead&& opening);

    bool Init() override;
    void Shown() override;
    void Destroy() override;
    void ShowCaption();
    void Follow(TariffKey changed);
    void ShowCurrentFiling();
    void ShowFiling();
    void TurnPage();

    FilingListPage* const listPage;
    const std::vector<FilingPage*> pages;
    QTabWidget* const pageFrame;
    int currentId = 0;
    /// From the construction, whose banner reads, to the end of Init.
    Container::HeldRead opening;
};

/// Brings up the filings window of the filing's tariff, opening it if need be, and selects the filing there.
void RevisionJump2Filing(Workspace& workspace, FilingKey filing);

}  // namespace zq
