/*
 * Shows one section row in a window and carries the user's changes back to it through `edit`. Init
 * begins the edit, loads the text, fills the boxes and then sets the controls to what the state of
 * `edit` allows. SaveData goes the other way: it lays the boxes over the stored fields, hands them
 * to edit.Save and shows the outcome. Two values travel with the boxes without being shown in
 * them: `imageId`, the file to be saved with the section, and `keepStoredText`, which tells
 * SaveData to leave the stored text alone.
 */
#include "ui/editor/section_editor.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include "platform/os/error.h"
#include "platform/richtext/rtf.h"
#include "tariff/filing_records.h"
#include "tariff/section_numbers.h"
#include "tariff/statuses.h"
#include "ui/editor/status_box.h"
#include "ui/widgets/command.h"
#include "ui/widgets/date_box.h"
#include "ui/widgets/look.h"
#include "ui/widgets/pop_menu.h"
#include "ui/widgets/rich_text/document_files.h"
#include "ui/widgets/rich_text/format_bar.h"
#include "ui/widgets/rich_text/ruler.h"
#include "ui/widgets/rich_text/tariff_page.h"
#include "ui/widgets/rich_text/text_commands.h"
#include "ui/widgets/rich_text/text_sheet.h"
#include "ui/widgets/rich_text/zoom_box.h"

namespace zq {
namespace {

using State = SectionEdit::State;

// The folders for import and export are remembered under separate tags, so that importing from one
// place does not change where the next export starts.
constexpr auto kImportFolderTag = "SECT IMPORT DIR";
constexpr auto kExportFolderTag = "SECT EXPORT DIR";
constexpr QColor kCancelledPaper(212, 212, 212);
constexpr int kDesignHeight = 580;

/// The number in the priority box; an empty box is 0. A lone minus sign is no number, and is taken as below
/// the range, so that it is refused rather than saved as 0.
int PriorityIn(const QLineEdit* box) {
    // toInt gives 0 and false for an empty box and for "-" alike, so the test for emptiness is
    // what tells them apart: "25" returns 25, "" returns 0 and "-" returns -1.
    bool isNumber = false;
    const int priority = box->text().toInt(&isNumber);
    return isNumber || box->text().isEmpty() ? priority : -1;
}

// The buddy is what makes the letter marked with & in the caption move the focus to the box.
QLabel* LabelFor(QWidget* box, const QString& caption) {
    QLabel* label = MakeLabel(caption);
    label->setBuddy(box);
    return label;
}

// The tip does double duty: it is shown to the user, and the name under which the command runs is
// taken from it at the click, so rewording a tip also changes that name.
QToolButton* MakeToolButton(const QString& name, const QString& icon, const QString& tip,
                            const Handler& onClick) {
    auto* button = WithTip(tip, Named(name, new QToolButton));
    button->setIcon(AppIcon(icon));
    button->setAutoRaise(true);
    // A click leaves the focus, and with it the caret, where it was, so that the user can go on
    // typing.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QToolButton::clicked, button,
                     [button, onClick] { RunCommand(button, CommandName(button->toolTip()), onClick); });
    return button;
}

// The lower left corner of the button in screen coordinates, where its menu is to open.
QPoint Below(const QWidget* button) {
    return button->mapToGlobal(button->rect().bottomLeft());
}

}  // namespace

// The edit is made before anything else because the base class needs the tariff, and that is known
// only once the row has been read.
EDSECTION::EDSECTION(Workspace& workspace, RecNo record, const QString& table, EditorMode mode)
    : EDSECTION(workspace, SectionEdit(workspace.desktop, table, record, mode, OpeningRead::Held)) {}

// The base class is initialised before the members, so the tariff is read from `work` before
// `edit` moves it away. Keep that order: after the move `work` must not be asked for its version.
EDSECTION::EDSECTION(Workspace& workspace, SectionEdit&& work)
    : form_entry(workspace, work.Version().Tariff(), kName, "Tariff Section"),
      edit(std::move(work)),
      oTx(new TextSheet(TextSheet::View::Pages)),
      txtEffectiveDate(new DateBox("txtEffectiveDate")) {
    lSavePosition = true;
    QBoxLayout* text = Down({ToolButtons(), new Ruler(*oTx), Grow(oTx)});
    text->setSpacing(2);
    auto* btnExport = MakeButton("btnExport", "E&xport", [this] { Export(); });
    // Both sides share the spare room alike, so that a button between them stands in the middle.
    Arrange(Down({HeaderBoxes(), Grow(text), StatusBoxes()}),
            {Grow(Across({WithTip("Replace section text with Import from Word Document", btnImport),
                          WithTip("Export this section to a Word document", btnExport), Gap()})),
             middleButtons, Grow(rightButtons)},
            {oTx->sizeHint().width() + 2 * kWindowMargin, kDesignHeight});

    SetPopMenu(oTx, [this](PopMenu& menu) { BuildTextMenu(menu); });
    CheckBoxesOnLeaving();
    MarkModifiedBy({txtSectNum, txtSectTitle, txtSectAltNum, txtEffectiveDate, txtApplyOrd, txtUserText});
    TellWhatPastesLeaveOut(*oTx, prompter);
    // The first change in the sheet ends the protection of a stored text that could not be read.
    // From then on SaveData writes what the sheet holds.
    connect(oTx, &TextSheet::Changed, this, [this] {
        keepStoredText = false;
        SetMadeMod(true);
    });
}

QLayout* EDSECTION::HeaderBoxes() {
    txtSectNum->setToolTip("Section Number (recommend n.n.n.n. format)");
    txtSectAltNum->setToolTip("Company Specified Section Number");
    txtEffectiveDate->setToolTip("(mm/dd/yyyy) Effective Date of Section");
    txtApplyOrd->setToolTip("Priority Order (only used when identical effective dates occur)");
    // The pattern takes an empty box, a lone "-", and whole numbers from -999 to 9999. As "-"
    // counts as acceptable input, editingFinished is still emitted for it, and the check on
    // leaving gets to judge the -1 that PriorityIn makes of it.
    txtApplyOrd->setValidator(
        new QRegularExpressionValidator(QRegularExpression("-[0-9]{0,3}|[0-9]{0,4}"), this));
    txtUserText->setToolTip("User-specified reference (e.g. modification #, mod type, etc)");
    lblEffective->setBuddy(txtEffectiveDate);

    QLabel* lblNumber = LabelFor(txtSectNum, "&Number:");
    // Both labels get the same width, so that the boxes after them start at the same left edge in
    // the two rows.
    for (QLabel* label : {lblNumber, lblEffective}) {
        label->setFixedWidth(fontMetrics().horizontalAdvance("Effective: "));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    QWidget* names =
        Panel(Across({lblNumber, Narrow(16, txtSectNum), LabelFor(txtSectTitle, "Tit&le:"),
                      Grow(txtSectTitle), LabelFor(txtSectAltNum, "Other:"), Narrow(16, txtSectAltNum)}));
    // The heading and the row of names are both built, and one is hidden: a title page shows the
    // heading instead of number, title and other number. The hidden boxes still exist, so
    // ShowFields and SaveData can use them without asking which kind of section this is.
    QLabel* lblCoverPage = MakeHeading("Title Page", "lblCoverPage");
    // The handler captures `this` and reads the member at the click. A copy of the pointer taken
    // here would still be null, since the assignment happens after the handler is made.
    imgGrandFather = MakeToolButton(
        "imgGrandFather", "grandfather_none", "Grandfathered Contracts (click for options)", [this] {
            PopMenu::Open(this, Below(imgGrandFather), [this](PopMenu& menu) { BuildFileMenu(menu); });
        });
    imgGrandFather->setIconSize({20, 20});
    (edit.IsTitlePage() ? names : lblCoverPage)->hide();
    return Down(
        {names, lblCoverPage,
         Across({lblEffective, txtEffectiveDate, LabelFor(txtApplyOrd, "&Priority:"), Narrow(5, txtApplyOrd),
                 LabelFor(txtUserText, "Ref:"), Narrow(14, txtUserText), Gap(), imgGrandFather})});
}

QLayout* EDSECTION::StatusBoxes() {
    const QString filingTitle = GetRevisionTitle(desktop.Database(), edit.Filing());
    QLineEdit* txtRevTitle = WithTip("FilingTitle", MakeInfoBox("txtRevTitle", filingTitle));
    QLineEdit* txtRevOpt = WithTip("Filing Option", MakeInfoBox("txtRevOpt", edit.Version().option_letter));
    // This text is how a missing filing is recognised, so it has to match what GetRevisionTitle
    // returns, letter for letter. The title and the option then have nothing to show and are
    // hidden.
    if (filingTitle == "<Revision Not Found>") {
        txtRevTitle->hide();
        txtRevOpt->hide();
    }
    return Across({Narrow(9, WithTip("Current Editing Mode", txtEditStatus)),
                   Narrow(18, WithTip("Current Section Status",
                                      MakeStatusBox("Txtsectstatus1", edit.Version().sect_status,
                                                    IsSuperseded(edit.Version(), desktop.clock.Today())))),
                   Grow(txtRevTitle, 3), Narrow(2, txtRevOpt),
                   Grow(WithTip("Last Editor/Author", txtSectAuthor))});
}

QLayout* EDSECTION::ToolButtons() {
    QToolButton* btnUndo = MakeToolButton("btnUndo", "undo", "Undo", [this] { oTx->Undo(); });
    QToolButton* btnRedo = MakeToolButton("btnRedo", "redo", "Redo", [this] { oTx->Redo(); });
    // Undo and redo are judged anew whenever the caret moves, and both stay disabled in a
    // read-only sheet even if its document has a history.
    connect(oTx, &TextSheet::CaretChanged, this, [=, this] {
        btnUndo->setEnabled(!oTx->IsReadOnly() && oTx->Text().isUndoAvailable());
        btnRedo->setEnabled(!oTx->IsReadOnly() && oTx->Text().isRedoAvailable());
    });
    // Makes a click handler from a TextSheet method. The sheet gets the focus first, so that the
    // command and any typing after it go to the text rather than to a header box.
    const auto inText = [this](void (TextSheet::*command)()) {
        return [this, command] {
            oTx->setFocus();
            (oTx->*command)();
        };
    };
    btnSpecFormat = MakeToolButton("btnSpecFormat", "table", "Special Formatting & Tables", [this] {
        PopMenu::Open(this, Below(btnSpecFormat), [this](PopMenu& menu) { BuildFormatMenu(menu); });
    });

    QBoxLayout* buttons =
        Across({Grow(new FormatBar(*oTx)), btnSpecFormat, btnUndo, btnRedo,
                MakeToolButton("btnCopy", "copy", "Copy", inText(&TextSheet::Copy)),
                MakeToolButton("btnPaste", "paste", "Paste", inText(&TextSheet::Paste)), MakeZoomBox(*oTx)});
    buttons->setSpacing(2);
    return buttons;
}

void EDSECTION::CheckBoxesOnLeaving() {
    const auto onLeaving = [this](QLineEdit* box, const Handler& check) {
        connect(box, &QLineEdit::editingFinished, this, [this, box, check] {
            // editingFinished also comes when a box loses the focus because the window is closing.
            // Without this test a message could appear over a window that is already closed.
            if (!IsClosed() && !box->isReadOnly()) {
                check();
            }
        });
    };
    // The number is completed before it is validated, so the user sees the form that was checked.
    // The result is ignored on purpose: the user is told, but may move on to another box. The
    // priority below is stricter and takes the focus back.
    onLeaving(txtSectNum, [this] {
        txtSectNum->setText(WithFinalDot(txtSectNum->text()));
        std::ignore = SectNumValidate(txtSectNum->text(), prompter);
    });
    onLeaving(txtApplyOrd, [this] {
        if (!edit.CheckPriority(PriorityIn(txtApplyOrd))) {
            txtApplyOrd->setFocus();
        }
    });
    connect(txtEffectiveDate, &DateBox::DateChanged, this, [this](QDate date) {
        if (!IsClosed() && !edit.CheckEffectiveDate(date)) {
            txtEffectiveDate->setFocus();
        }
    });
}

// SetEditControls comes after Begin because it reads the state of the edit. When Begin returns
// false, neither text nor fields are loaded and the opening fails.
bool EDSECTION::Init() {
    // The version, the banner, the filing's title and the page are read in the opening's one transaction,
    // which ends when the work begins.
    TxGenSetPageData(*oTx, desktop, tariff);
    if (!edit.Begin()) {
        return false;
    }
    LoadText();
    ShowFields();
    SetEditControls();
    return true;
}

// In a cancellation the date is the one thing to enter, so it gets the focus instead of the text.
// The cast gives both branches of the conditional a common type, which DateBox and TextSheet
// pointers lack.
void EDSECTION::Shown() {
    (edit.CurrentState() == State::Cancellation ? static_cast<QWidget*>(txtEffectiveDate) : oTx)->setFocus();
}

void EDSECTION::LoadText() {
    CatchOutside(
        [&] { oTx->LoadTxData(edit.Version().sect_text); },
        [&](const Error& error) {
            // Without this flag the next save would replace the damaged text with whatever the
            // sheet holds after the failed load, even if the user changed only the title.
            keepStoredText = true;
            prompter.Tell(
                {"Section Text Damaged",
                 "The stored text of this section cannot be shown. It stays as it is unless you write a new one.\n\n" +
                     error.Text(),
                 Icon::Exclamation});
        });
}

// Runs at opening and again after each successful save, so that the boxes show the fields as
// `edit` now has them, for instance with outer spaces trimmed.
void EDSECTION::ShowFields() {
    const SectionFields fields = edit.Fields();
    txtSectNum->setText(fields.sect_num);
    txtSectTitle->setText(fields.sect_title);
    // setText leaves the cursor at the end, which would scroll a long title so that only its tail
    // is visible.
    txtSectTitle->setCursorPosition(0);
    txtSectAltNum->setText(fields.sect_alt_num);
    txtEffectiveDate->SetDate(fields.effective_date);
    txtApplyOrd->setText(QString::number(fields.apply_ord));
    txtUserText->setText(fields.user_text);
    txtSectAuthor->setText(edit.Version().sect_author);
    imageId = fields.image_id;
    ShowStoredFile();
}

void EDSECTION::ShowStoredFile() {
    imgGrandFather->setIcon(AppIcon(imageId > 0 ? "grandfather_exist" : "grandfather_none"));
}

// Sets the controls from the state of the edit, at opening and again after a failed save. Editing
// opens everything, Cancellation only the date and the save buttons, while Viewing and Refused
// open nothing.
void EDSECTION::SetEditControls() {
    const bool cancellation = edit.CurrentState() == State::Cancellation;
    oTx->SetEditMode(IsEditing() ? TextSheet::EditMode::Editable : TextSheet::EditMode::ReadOnly);
    for (QLineEdit* box : {txtSectNum, txtSectTitle, txtSectAltNum, txtApplyOrd, txtUserText}) {
        box->setReadOnly(!IsEditing());
    }
    txtEffectiveDate->setReadOnly(!IsEditing() && !cancellation);
    btnImport->setEnabled(IsEditing());
    btnSpecFormat->setEnabled(IsEditing());
    // The save buttons are hidden only in Viewing. In Refused they stay visible but disabled, as
    // saving would be possible had the row not been refused.
    for (QPushButton* button : {btnSave, btnSaveClose}) {
        button->setEnabled(IsEditing() || cancellation);
        button->setHidden(edit.CurrentState() == State::Viewing);
    }
    // A colleague's row is shown as the message that told of it says: in view-only mode.
    txtEditStatus->setText(IsEditing()                             ? "Editing"
                           : edit.CurrentState() == State::Refused ? "View-only"
                                                                   : "Viewing");
    // Close moves from the right group to the middle one. It is taken out of its old layout first
    // because a widget belongs to one layout at a time.
    if (edit.CurrentState() == State::Viewing || cancellation) {
        rightButtons->removeWidget(btnClose);
        middleButtons->addWidget(btnClose);
    }
    if (cancellation) {
        lblEffective->setText("Cancel:");
        lblEffective->setAlignment(Qt::AlignCenter);
        QFont bold = lblEffective->font();
        bold.setBold(true);
        lblEffective->setFont(bold);
        // Yellow needs a dark ground to be read.
        lblEffective->setAutoFillBackground(true);
        Tint(lblEffective, QPalette::Window, kWarningColor);
        Tint(lblEffective, QPalette::WindowText, kMarkerColor);
        txtEffectiveDate->setToolTip("(mm/dd/yyyy) Enter cancellation date of section");
        oTx->SetPaperColor(kCancelledPaper);
    }
}

// SaveData calls this before it reads Date(), so that a half-typed date never reaches the fields.
bool EDSECTION::CheckDate() {
    if (!txtEffectiveDate->IsReadable()) {
        prompter.Tell({"Invalid Effective Date", "Please enter the date as mm/dd/yyyy.", Icon::Stop});
        txtEffectiveDate->setFocus();
    }
    return txtEffectiveDate->IsReadable();
}

bool EDSECTION::QueryUnload() {
    if (!lMadeMod()) {
        return true;
    }
    const Answer answer =
        prompter.Ask({"Save Changes",
                      "   This section has changes that are not saved. Do you want to save\n"
                      "them before the window closes?\n\n"
                      "Yes saves them, No drops them, Cancel keeps the window open.",
                      Icon::Question},
                     Buttons::YesNoCancel);
    // SaveData runs only on Yes, and its result decides: a save that fails keeps the window open,
    // so the changes are not lost. Cancel makes both sides false.
    return answer == Answer::No || (answer == Answer::Yes && SaveData());
}

void EDSECTION::keyPressEvent(QKeyEvent* event) {
    // Only Esc without modifiers closes the window. The return keeps the base class from handling
    // the same key a second time.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        RunCommand(this, "Close", [this] { Close(); });
        return;
    }
    form_entry::keyPressEvent(event);
}

// Returns true only when the section was stored; Save & Close and QueryUnload close the window on
// that answer.
bool EDSECTION::SaveData() {
    if (!CheckDate()) {
        return false;
    }
    // Starting from the stored fields means that whatever no box changes goes back as it was.
    SectionFields fields = edit.Fields();
    // A box that was not touched may show less than is stored.
    const auto take = [](QString& field, const QLineEdit* box) {
        // Compares with the part of the field that fits the box. With a maxLength of 10, a stored
        // "ABCDEFGHIJKL" shows as "ABCDEFGHIJ", which equals left(10), so all 12 characters are
        // kept. Once the user alters the box, its trimmed text replaces the whole field.
        if (box->text() != field.left(box->maxLength())) {
            field = box->text().trimmed();
        }
    };
    // The final dot is added only to a number that was changed, so a stored number in another form
    // is not rewritten by saving something else.
    if (txtSectNum->text() != fields.sect_num) {
        fields.sect_num = WithFinalDot(txtSectNum->text());
    }
    take(fields.sect_title, txtSectTitle);
    take(fields.sect_alt_num, txtSectAltNum);
    take(fields.user_text, txtUserText);
    fields.effective_date = txtEffectiveDate->Date();
    fields.apply_ord = PriorityIn(txtApplyOrd);
    fields.image_id = imageId;
    const SectionText text{WriteDocument(oTx->Document()), PlainText(oTx->Text())};

    // An empty optional means that the stored text stays. On failure the controls are set again
    // from the current state, and the number is validated without the prompter, just to decide
    // whether the focus belongs there. A title page shows no number box and skips that.
    if (!edit.Save(fields, keepStoredText ? std::nullopt : std::optional(text))) {
        SetEditControls();
        if (!edit.IsTitlePage() && !SectNumValidate(fields.sect_num)) {
            txtSectNum->setFocus();
        }
        return false;
    }
    ShowFields();
    // The mark is cleared after ShowFields, because that writes into the very boxes that are
    // watched for changes. Listeners hear of the save last, when the window already agrees with
    // what was stored.
    SetMadeMod(false);
    btnClose->setFocus();
    Q_EMIT workspace.SectionSaved(edit.Version().Section());
    return true;
}

QString EDSECTION::LastFolder(const QString& tag) const {
    const QString folder = app.Info(tag);
    return folder.isEmpty() ? app.cStartDir : folder;
}

// The document is read and converted in full before the sheet is touched, so a file that cannot be
// read leaves the section as it was.
void EDSECTION::Import() {
    const auto path = prompter.PickFile(
        {"Select File to Import", LastFolder(kImportFolderTag), "Word Documents (*.doc *.docx *.rtf)"});
    if (!path) {
        return;
    }
    QByteArray rtf;
    ReadingLosses losses;
    if (!CatchOutside(
            [&] {
                // The progress display lives only inside this block, so it is gone before a
                // message about errors or losses appears.
                const ScopedProgress progress(prompter, "Reading the document...");
                const RichDocument document = LoadDocument(*path);
                rtf = WriteRtf(*document.body);
                losses = document.losses;
            },
            [&](const Error& error) {
                prompter.Tell({"Document Not Imported", error.Text(), Icon::Stop});
            })) {
        return;
    }
    // As an edit rather than a new document, so that importing the wrong file can be undone.
    oTx->Edit([&](QTextCursor& cursor) { ReplaceText(cursor, rtf); });
    // The folder is remembered only after a successful import. absolutePath leaves out the closing
    // slash, so it is added here.
    app.SetInfo(kImportFolderTag, QFileInfo(*path).absolutePath() + '/');
    if (const QString told = losses.Text(); !told.isEmpty()) {
        prompter.Tell({"Document Imported in Part", told, Icon::Information});
    }
}

// Exports what is in the sheet, including changes not yet saved. The folder is remembered only
// when a path comes back.
void EDSECTION::Export() {
    if (const auto path =
            SaveDocumentAs(prompter, oTx->Document(), DocumentFormat::Word, LastFolder(kExportFolderTag))) {
        app.SetInfo(kExportFolderTag, QFileInfo(*path).absolutePath() + '/');
    }
}

}  // namespace zq
