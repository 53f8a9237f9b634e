#pragma once

#include "ui/filings/filing_page.h"

namespace zq {

/// What ZEMB last answered to the current filing, and the button that asks again.
class StatusPage final : public FilingPage {
public:
    explicit StatusPage(Workspace& workspace);

private:
    void Check();
};

}  // namespace zq
