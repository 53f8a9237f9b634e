#pragma once

#include <QDoubleSpinBox>

#include "ui/widgets/contact_boxes.h"
#include "ui/widgets/form_entry.h"

namespace zq {

/// The page set-up and the default contacts of a tariff.
class GENOPTIONS final : public form_entry {
public:
    static constexpr auto kName = "GENOPTIONS";

    GENOPTIONS(Workspace& workspace, TariffKey tariff);

private:
    struct Range {
        double lowest;
        double highest;
    };

    [[nodiscard]] Piece PageSetup();
    /// A box for one length of `page`. Leaving it brings the value into `kept`.
    [[nodiscard]] QDoubleSpinBox* LengthBox(const QString& name, double& inches, Range kept, Range typed);
    void SaveValues();

    TariffPage page;
    QWidget* const sketch;
    const ContactBoxes contacts;
};

}  // namespace zq
