#pragma once

#include "ui/widgets/form_entry.h"

namespace zq {

/// Deletes a tariff that was never sent to ZEMB.
class DELTARIFF final : public form_entry {
public:
    static constexpr auto kName = "DELTARIFF";

    DELTARIFF(Workspace& workspace, TariffKey tariff);

private:
    void Delete();

    QPushButton* const btnCreate = MakeButton("btnCreate", "&Delete", [this] { Delete(); });
};

}  // namespace zq
