/*
 * Declares the dialog that creates or edits a filing. It holds the record twice, as opened and as
 * edited, so that a declined change of type can be undone and the store step can compare the two.
 */
#pragma once

#include "tariff/filing_types.h"
#include "ui/widgets/date_box.h"
#include "ui/widgets/form_entry.h"

namespace zq {

/// Defines a filing: a new one when the record has no filing id yet, or else one that is not sent.
class NEWREVISION final : public form_entry {
public:
    static constexpr auto kName = "NEWREVISION";

    NEWREVISION(Workspace& workspace, const FilingRow& record);

    // Compares with the record as opened, so a record with id 0 matches a dialog that is creating
    // a filing in the same tariff.
    [[nodiscard]] bool Shows(const FilingRow& record) const { return record.Filing() == oOrigRec.Filing(); }
    [[nodiscard]] FilingKey Result() const { return saved; }

private:
    [[nodiscard]] QFormLayout* MakeBody();
    bool Init() override;
    void SetSources();
    void ShowType(int type);
    void ChangeDisp();
    void AssocRevShowData();
    void ChooseAssociatedFiling();
    void RestoreStoredType();
    void ReadEntries();
    [[nodiscard]] bool ValidateEntries();
    [[nodiscard]] bool SaveData();

    [[nodiscard]] bool IsNew() const { return oOrigRec.revision_id == 0; }
    [[nodiscard]] bool IsInitial() const { return types.IsInitRevision(oOrigRec.submission_type); }
    [[nodiscard]] int ChosenType() const;

    const FilingTypes types;
    const FilingRow oOrigRec;
    // The working copy. Type-dependent data changes here at once, the text boxes only in
    // ReadEntries.
    FilingRow oRec;
    FilingKey saved;
    bool lLoadedDefaults = false;

    QComboBox* const cboRevType1 = MakeComboBox("cboRevType1");
    QLineEdit* const txtFilingCategory = MakeInfoBox("txtFilingCategory");
    QLineEdit* const txtDesc;
    QPlainTextEdit* const edComments = MakeEditBox("edComments");
    QLineEdit* const txtAssocRevID = MakeInfoBox("txtAssocRevID");
    QLineEdit* const txtAssocRevTitle = MakeInfoBox("txtAssocRevTitle");
    QLineEdit* const txtAssocDocket = MakeInfoBox("txtAssocDocket");
    QComboBox* const cboSpecialSuspend = MakeComboBox("cboSpecialSuspend", {"   ", "Yes", "No "});
    DateBox* const txtCancelDate = new DateBox("txtCancelDate");
    // Must stay the last member: members are initialized in the order of declaration, and MakeBody
    // lays out the boxes declared above.
    QFormLayout* const form;
};

}  // namespace zq
