#pragma once

#include "tariff/section_edit.h"
#include "ui/widgets/form_entry.h"

namespace zq {

class DateBox;
class PopMenu;
class TextSheet;

/// The section editor, one window for each row:
///
///     workspace.DoForm<EDSECTION>(row.recno, ApprovedRow::kTable, EditorMode::Edit);
///
/// It announces each save through Workspace::SectionSaved.
class EDSECTION final : public form_entry {
    Q_OBJECT

public:
    static constexpr auto kName = "EDSECTION";

    /// `table` is ApprovedRow::kTable or ProposedRow::kTable.
    EDSECTION(Workspace& workspace, RecNo record, const QString& table, EditorMode mode = EditorMode::Edit);

    [[nodiscard]] bool Shows(RecNo record, const QString& table, EditorMode /*mode*/ = {}) const {
        return record == edit.nRecord && table == edit.cTbl;
    }

private:
    EDSECTION(Workspace& workspace, SectionEdit&& work);

    bool Init() override;
    void Shown() override;
    void Destroy() override { edit.End(); }
    /// Unsaved changes are saved, dropped or kept open, as the user answers.
    [[nodiscard]] bool QueryUnload() override;
    /// Esc closes the editor as Close does, which asks first when there is something to lose.
    void keyPressEvent(QKeyEvent* event) override;

    [[nodiscard]] QLayout* HeaderBoxes();
    [[nodiscard]] QLayout* StatusBoxes();
    [[nodiscard]] QLayout* ToolButtons();
    void CheckBoxesOnLeaving();
    void LoadText();
    void ShowFields();
    void ShowStoredFile();
    void SetEditControls();
    [[nodiscard]] bool IsEditing() const { return edit.CurrentState() == SectionEdit::State::Editing; }

    [[nodiscard]] bool CheckDate();
    bool SaveData();
    void Import();
    void Export();
    [[nodiscard]] QString LastFolder(const QString& tag) const;

    void BuildFormatMenu(PopMenu& menu);
    void BuildTextMenu(PopMenu& menu);
    void BuildFileMenu(PopMenu& menu);

    SectionEdit edit;
    int imageId = 0;              ///< Of the stored file, as it will be saved.
    bool keepStoredText = false;  ///< It could not be read, and the user has written no other.

    TextSheet* const oTx;
    DateBox* const txtEffectiveDate;
    QLineEdit* const txtSectNum = MakeTextBox("txtSectNum");
    QLineEdit* const txtSectTitle = MakeTextBox("txtSectTitle", 254);
    QLineEdit* const txtSectAltNum = MakeTextBox("txtSectAltNum");
    QLineEdit* const txtApplyOrd = MakeTextBox("txtApplyOrd");
    QLineEdit* const txtUserText = MakeTextBox("txtUserText", 10);
    QLineEdit* const txtSectAuthor = MakeInfoBox("txtSectAuthor");
    QLineEdit* const txtEditStatus = MakeInfoBox("Txteditstatus1");
    QLabel* const lblEffective = MakeLabel("&Effective:", "lblEffective");
    QAbstractButton* btnSpecFormat = nullptr;
    QAbstractButton* imgGrandFather = nullptr;
    QPushButton* const btnImport = MakeButton("btnImport", "&Import", [this] { Import(); });
    QPushButton* const btnSave = MakeButton(
        "btnSave", "Sa&ve", [this] { SaveData(); }, "save");
    QPushButton* const btnSaveClose = MakeButton("btnSaveClose", "&Save && Close", [this] {
        if (SaveData()) {
            Accept();
        }
    });
    QPushButton* const btnClose = MakeCloseButton("&Close");
    QBoxLayout* const rightButtons = Across({Gap(), btnSave, btnSaveClose, btnClose});
    QBoxLayout* const middleButtons = Across({});  ///< Holds Close where nothing can be saved.
};

}  // namespace zq
