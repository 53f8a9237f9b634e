/*
 * Declares the dialog that gathers the settings of a review package for one filing, fixed at
 * construction.
 */
#pragma once

#include "ui/widgets/form_entry.h"

namespace zq {

/// Asks where a filing's review package goes and what it holds, and writes it.
class POPREVIEWPACKAGE final : public form_entry {
public:
    static constexpr auto kName = "POPREVIEWPACKAGE";

    POPREVIEWPACKAGE(Workspace& workspace, FilingKey filing);

private:
    [[nodiscard]] QString Destination() const;
    // The typed name with outer blanks removed and inner ones turned into underscores; use this
    // rather than the text of the box.
    [[nodiscard]] QString BaseName() const;
    void SelectDestination();
    void LeaveBaseName();
    void Create();

    // Fixed for the life of the window, while the base form is given only its tariff.
    const FilingKey filing;
    QLineEdit* const txtDestLoc = MakeInfoBox("txtDestLoc");
    QLineEdit* const txtFileNameBase =
        WithTip(R"(The resulting package will have documents with this name plus "_summary" and "_sections")",
                MakeTextBox("txtFileNameBase"));
    QCheckBox* const chkIncludeSectionList =
        MakeCheckBox("chkIncludeSectionList", "Create document containing &sections in revision", true);
    QCheckBox* const chkDoOnlyPublic =
        MakeCheckBox("chkDoOnlyPublic", "Include only &public attachments (exclude CEII, privileged, etc)");
    // The handler reads the other controls when clicked, not when the button is made.
    QPushButton* const btnCreate = MakeDefaultButton("btnCreate", "C&reate", [this] { Create(); });
};

}  // namespace zq
