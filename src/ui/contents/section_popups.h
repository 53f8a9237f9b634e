#pragma once

#include "tariff/records.h"
#include "ui/widgets/date_box.h"
#include "ui/widgets/form_entry.h"

// The small dialogs that the menus of the contents window open beside the pointer.

namespace zq {

class ocxtree;

/// Asks what a new section is called, and adds it as the last child of `parent`. When it cannot be added, the
/// dialog stays open with what was typed, for a second try.
class SECTNAME final : public form_entry {
public:
    static constexpr auto kName = "SECTNAME";

    SECTNAME(Workspace& workspace, SectionKey parent);

    /// The section that was added.
    [[nodiscard]] ApprovedRow Result() const { return added; }

private:
    void Save();

    const SectionKey parent;
    ApprovedRow added;
    QLineEdit* const txtSectName = MakeTextBox("txtSectName", 120);
    QLineEdit* const txtSectAltNum = MakeTextBox("txtSectAltNum");
};

/// Renumbers a section with its subsections.
class POPNEWSECTNUM final : public form_entry {
public:
    static constexpr auto kName = "POPNEWSECTNUM";

    POPNEWSECTNUM(Workspace& workspace, SectionKey section, const QString& number);

private:
    void Apply();

    const SectionKey section;
    QLineEdit* const txtNewNumber = MakeTextBox("txtNewNumber");
};

/// Selects the section whose number is typed.
class POPJUMP2SECTION final : public form_entry {
public:
    static constexpr auto kName = "POPJUMP2SECTION";

    POPJUMP2SECTION(Workspace& workspace, TariffKey tariff, ocxtree& tree);

private:
    void paintEvent(QPaintEvent*) override;
    bool focusNextPrevChild(bool next) override;
    void Jump();

    ocxtree& tree;
    QLineEdit* const txtNumber = MakeTextBox("txtNumber");
};

/// Shifts the numbers of a run of siblings.
class POPBUMPSECTNUM final : public form_entry {
public:
    static constexpr auto kName = "POPBUMPSECTNUM";

    POPBUMPSECTNUM(Workspace& workspace, TariffKey tariff, std::vector<int> siblings);

private:
    void Apply();

    const std::vector<int> siblings;
    QSpinBox* const spnAmount = MakeSpinner("spnAmount", -999, 999);
};

/// Dates all sections of a tariff that is not yet baselined.
class POPSETNONBASEEFFDATE final : public form_entry {
public:
    static constexpr auto kName = "POPSETNONBASEEFFDATE";

    POPSETNONBASEEFFDATE(Workspace& workspace, TariffKey tariff);

private:
    void Apply();

    DateBox* const txtEffDate = new DateBox("txtEffDate");
    QCheckBox* const chkForce =
        MakeCheckBox("chkForce", "&Force all sections to have this effective date", true);
};

}  // namespace zq
