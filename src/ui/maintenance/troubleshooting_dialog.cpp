/*
 * Serves support cases from two pages: one sends the database with contact details and notes, the
 * other fetches a corrected database by its file number. Both hand PostMessage() to the operation
 * as a callback, so their messages appear in the one status box that the pages share. Sending
 * leaves the dialog open, while a successful retrieval closes it.
 */
#include "ui/maintenance/troubleshooting_dialog.h"

#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

#include "maintenance/troubleshooting.h"

namespace zq {
namespace {

constexpr QSize kDesignSize(640, 500);
constexpr auto kCaution =
    "This screen should only be used when specifically requested by ZEMB support.\n"
    "It is a trouble-shooting aid. Data sent by this method is not saved or processed\n"
    "by ZEMB. To submit a filing in the proper way, go to the Main Menu and select\n"
    "Options | Send Filing";

}  // namespace

SENDDB::SENDDB(Workspace& workspace)
    : base_form(workspace, kName, "Send Database to ZEMB (for problem resolution)") {
    cHelpTopic = "SENDDBPROB";
    Arrange(Down({Labelled({{"Database Location:", MakeInfoBox("txtDBLocation", desktop.context.cDBDir)}}),
                  Grow(Pages("pgfPages", {{"Sending Database", SendingPage()},
                                          {"Retrieve DB Fixes", RetrievingPage()}}))}),
            {Grow(txtStatus), WithTip("Close this screen", MakeCloseButton())}, kDesignSize);
}

Piece SENDDB::SendingPage() {
    // This is real text, not QPlainTextEdit's own placeholder, so toPlainText() returns it when
    // the user leaves the notes alone.
    edtNotes->setPlainText(TroubleReport::kPlaceholder);
    edtNotes->setToolTip("Add any additional text that is desired to be sent with the database");
    return Down({MakeHeading("Do NOT use this screen to file with ZEMB"), MakeLabel(kCaution),
                 Grow(Labelled({{"Contact &Name:", txtName},
                                {"&Email:", txtEmail},
                                {"&Phone:", txtPhone},
                                {"Special N&otes:", edtNotes}})),
                 Across({Gap(), WithTip("This will compress the database and send it to ZEMB",
                                        MakeButton("btnSend", "&Send Database", [this] { Send(); }))})});
}

Piece SENDDB::RetrievingPage() {
    QPushButton* btnRetrieve = MakeButton("btnRetrieve", "&Retrieve Corrected DB", [this] { Retrieve(); });
    btnRetrieve->setToolTip("Attempt to download corrected DB from ZEMB");
    return Down(
        {Labelled({{"Enter Specified File Number:", Across({txtFileNumber, btnRetrieve, Gap()})}}), Gap()});
}

void SENDDB::Send() {
    // The braces fill the report by position and all four values are strings, so a swapped pair
    // would still compile.
    SendDatabase(desktop, {txtName->text(), txtEmail->text(), txtPhone->text(), edtNotes->toPlainText()},
                 [this](const QString& text) { PostMessage(text); });
}

void SENDDB::Retrieve() {
    // A failed retrieval leaves the dialog open, so another number can be tried.
    if (RetrieveCorrectedDatabase(desktop, txtFileNumber->value(),
                                  [this](const QString& text) { PostMessage(text); })) {
        Accept();
    }
}

void SENDDB::PostMessage(const QString& text) {
    txtStatus->setText(text);
    // setText() puts the cursor at the end, which would scroll a long message to its tail;
    // position 0 shows its beginning.
    txtStatus->setCursorPosition(0);
    // repaint() draws at once. update() would wait for the event loop, which gets no turn while
    // the calling operation blocks it.
    txtStatus->repaint();
}

}  // namespace zq
