#pragma once

#include <optional>

#include "tariff/tariffs.h"
#include "ui/widgets/contact_boxes.h"
#include "ui/widgets/form_entry.h"
#include "ui/widgets/option_group.h"

namespace zq {

/// Creates a tariff for the company of the given one, or renames that one.
class NEWTARIFF final : public form_entry {
public:
    static constexpr auto kName = "NEWTARIFF";
    enum class Mode { Create, Rename };

    NEWTARIFF(Workspace& workspace, TariffKey tariff, Mode mode);

private:
    void ArrangeForCreating();
    void ArrangeForRenaming();
    [[nodiscard]] bool ValidateEntries();
    void Create();
    void Rename();

    QLineEdit* const txtTitle = MakeTextBox("txtTitle", kTariffTitleLength);
    OptionGroup* ogPrevTariff = nullptr;
    std::optional<ContactBoxes> contacts;
};

}  // namespace zq
