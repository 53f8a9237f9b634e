/*
 * Drives the dialogs that create, rename, delete and configure a tariff through their own widgets,
 * then checks the messages told, the database and the context. A script is queued with
 * dialogs.Expect before the DoForm call that opens the dialog, and it runs while that dialog is
 * shown. Answers to questions are queued with prompter.WillAnswer before the click that raises
 * them. The titles collected by the prompter then tell which clicks were refused and in what
 * order.
 */
#include "support/shared_tariff.h"
#include "support/windows.h"
#include "tariff/pick_lists.h"
#include "tariff/tariffs.h"
#include "ui/shell/delete_tariff_dialog.h"
#include "ui/shell/general_options_dialog.h"
#include "ui/shell/new_tariff_dialog.h"

namespace zq {
namespace {

using TariffDialogs = WithWindows<SharedTariff>;

TEST_F(TariffDialogs, ANewTariffNeedsAKindAndATitleOfItsOwnAndGetsItsContacts) {
    dialogs.Expect("NEWTARIFF", [&](QWidget& dialog) {
        // Nothing is filled in yet, so one message has to name both gaps, the title and the type.
        Click(dialog, "btnCreate");
        EXPECT_THAT(prompter.LastText(), HasText("title is required\n\n - the type of tariff"));
        // Titles are compared without outer spaces and without regard to case, so this one
        // collides with the gas tariff that the fixture already holds.
        Type(dialog, "txtTitle", " gas TARIFF ");
        Pick(dialog, "ogPrevTariff", "previously been on file");
        Click(dialog, "btnCreate");
        Type(dialog, "txtTitle", "Storage Tariff");
        Type(dialog, "txtAuthEmail", " signer@example.com ");
        // A widget's x counts from its own parent, so both are mapped to the dialog before they
        // are compared.
        EXPECT_EQ(Find(dialog, "txtTitle").mapTo(&dialog, QPoint()).x(),
                  Find(dialog, "txtAuthEmail").mapTo(&dialog, QPoint()).x());
        Screenshot(dialog, "new_tariff");
        Click(dialog, "btnCreate");
    });

    EXPECT_TRUE(workspace.DoForm<NEWTARIFF>(tariff, NEWTARIFF::Mode::Create));

    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Cannot Create Tariff", "Tariff Name Exists", "New Tariff Created"));
    const TariffKey created = mine.context.CurrentTariff();
    EXPECT_EQ(GetTariffTitle(Database(), created), "Storage Tariff");
    // The address typed with spaces around it is trimmed, and it reaches two places: the tariff's
    // default contacts and its first filing.
    EXPECT_EQ(ReadDefaultContacts(Database(), created).authEmail, "signer@example.com");
    EXPECT_EQ(Filing({created, 1}).signer_email, "signer@example.com");
    EXPECT_EQ(Filing({created, 1}).submission_type, kRefiledType);
}

// What was typed stays in the dialog while the database's folder is away, the refusal is told by the loss
// alone, and it is saved once the folder is back.
TEST_F(TariffDialogs, WhatADialogTookWhileTheFolderIsAwayIsSavedOnceItIsBack) {
    const TariffKey oil = AddTariff("Oil Tariff");
    const QString away = databaseFolder + " moved";
    // The rows run in order on one database: the third renames the fixture's tariff and the last
    // deletes the oil tariff. In each row, asked lists the questions that come before the loss is
    // told, and told lists the titles of the second, successful press.
    const struct {
        const char *dialog, *button;
        std::function<void(QWidget&)> fill;
        std::function<void()> open;
        QStringList told;
        QStringList asked = {};
    } cases[] = {
        {"NEWTARIFF",
         "btnCreate",
         [](QWidget& dialog) {
             Type(dialog, "txtTitle", "Storage Tariff");
             Pick(dialog, "ogPrevTariff", "previously been on file");
         },
         [&] { EXPECT_TRUE(workspace.DoForm<NEWTARIFF>(tariff, NEWTARIFF::Mode::Create)); },
         {"New Tariff Created"}},
        {"GENOPTIONS",
         "btnSave",
         [](QWidget& dialog) { Type(dialog, "txtPOCName", "Ann"); },
         [&] { EXPECT_TRUE(workspace.DoForm<GENOPTIONS>(tariff)); },
         {}},
        {"NEWTARIFF",
         "btnSave",
         [](QWidget& dialog) { Type(dialog, "txtTitle", "Crude Tariff"); },
         [&] { workspace.DoForm<NEWTARIFF>(tariff, NEWTARIFF::Mode::Rename); },
         {}},
        {"DELTARIFF",
         "btnCreate",
         [&](QWidget&) {
             // The button is pressed twice and the question comes back on the second press, so two
             // answers are needed.
             prompter.WillAnswer(Answer::Yes);
             prompter.WillAnswer(Answer::Yes);
         },
         [&] { EXPECT_TRUE(workspace.DoForm<DELTARIFF>(oil)); },
         {"Deleting Tariff", "Process Complete"},
         {"Deleting Tariff"}},
    };
    for (const auto& [dialog, button, fill, open, told, asked] : cases) {
        SCOPED_TRACE(dialog);
        prompter.shown.clear();
        dialogs.Expect(dialog, [&](QWidget& shown) {
            fill(shown);
            // The folder goes once the dialog is open and filled, so the press is the step that
            // meets the loss.
            ASSERT_TRUE(QDir().rename(databaseFolder, away));
            Click(shown, button);
            EXPECT_EQ(prompter.Titles(), asked + QStringList{"Database Lock File Lost"});
            EXPECT_TRUE(shown.isVisible());
            ASSERT_TRUE(QDir().rename(away, databaseFolder));
            prompter.shown.clear();
            Click(shown, button);
        });

        open();

        EXPECT_EQ(prompter.Titles(), told);
    }
    QStringList titles;
    for (const TariffRow& row : TariffsByTitle(Database(), tariff.respondent_id)) {
        titles << row.tariff_title;
    }
    // Gas became Crude, oil is gone, and Storage is there once although its button was pressed
    // twice.
    EXPECT_THAT(titles, ElementsAre("Crude Tariff", "Storage Tariff"));
    EXPECT_EQ(ReadDefaultContacts(Database(), tariff).pocName, "Ann");
}

TEST_F(TariffDialogs, ARenameKeepsTitlesUniqueAndReachesTheBanners) {
    AddTariff("Oil Tariff");
    dialogs.Expect("NEWTARIFF", [&](QWidget& dialog) {
        // Blank is refused as missing and "oil tariff" as taken. "GAS TARIFF " matches just the
        // tariff being renamed, so it passes without a message, which leaves two titles for three
        // presses.
        for (const char* title : {"  ", "oil tariff", "GAS TARIFF "}) {
            Type(dialog, "txtTitle", title);
            Click(dialog, "btnSave");
        }
        EXPECT_EQ(TextOf(dialog, "infoEdit"), "GAS TARIFF (Northern Pipeline)");
        Screenshot(dialog, "rename_tariff");
    });

    workspace.DoForm<NEWTARIFF>(tariff, NEWTARIFF::Mode::Rename);

    EXPECT_THAT(prompter.Titles(), ElementsAre("Cannot Create Tariff", "Tariff Name Exists"));
    EXPECT_EQ(mine.context.cTariffTitle, "GAS TARIFF");
}

TEST_F(TariffDialogs, OnlyATariffThatIsNeitherFiledNorInUseIsDeleted) {
    const TariffKey other = AddTariff("Oil Tariff");
    AddSection("1.");
    dialogs.Expect("DELTARIFF", [&](QWidget& dialog) {
        // Queues the answer before the press and returns the last text shown: after No that is the
        // question itself, after Yes it is what the dialog said next.
        const auto answer = [&](Answer given) {
            prompter.WillAnswer(given);
            Click(dialog, "btnCreate");
            return prompter.LastText();
        };
        Screenshot(dialog, "delete_tariff");
        EXPECT_THAT(answer(Answer::No), HasText("cannot be undone"));
        EXPECT_EQ(prompter.lastPreset, Answer::No);
        SetTariffStatus(StatusCode::BaselinePending);
        EXPECT_THAT(answer(Answer::Yes), HasText("already been\nfiled"));
        // Set back, so that the next refusal can come from the colleague's edit alone.
        SetTariffStatus(StatusCode::NotBaselined);
        {
            // Holds the edit until the brace closes; the deletion below needs it released.
            const auto editing = ColleagueEdits("1.");
            EXPECT_THAT(answer(Answer::Yes), HasText("in use"));
        }
        EXPECT_THAT(TariffsByTitle(Database(), kCompany), SizeIs(2));
        EXPECT_EQ(answer(Answer::Yes), "Tariff has been deleted");
    });

    EXPECT_TRUE(workspace.DoForm<DELTARIFF>(tariff));

    EXPECT_THAT(TariffsByTitle(Database(), kCompany), SizeIs(1));
    EXPECT_EQ(mine.context.CurrentTariff(), other);
}

TEST_F(TariffDialogs, OptionsAreKeptInRangeAndStoredOnlyBySave) {
    ASSERT_TRUE(WriteTariffPage(Database(), tariff, {.nPageHeight = 30}));
    // Makes the same edits each time and ends with the given button, so that the two runs differ
    // in that press alone.
    const auto editAndPress = [&](const QString& button) {
        dialogs.Expect("GENOPTIONS", [&](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "General Options");
            Type(dialog, "txtPOCName", "Ann");
            Screenshot(dialog, "options_contacts");
            Type(dialog, "spnLeft", "3");
            Screenshot(dialog, "options_page");
            Click(dialog, button);
        });
        workspace.DoForm<GENOPTIONS>(tariff);
    };

    editAndPress("btnClose");
    EXPECT_EQ(ReadTariffPage(Database(), tariff), TariffPage{.nPageHeight = 30});

    editAndPress("btnSave");
    // The typed 3 is out of range and is stored as 2, while the height of 30 written beforehand
    // survives the save.
    EXPECT_EQ(mine.context.page, (TariffPage{.nPageHeight = 30, .nPageMarginLeft = 2}));
    EXPECT_EQ(ReadDefaultContacts(Database(), tariff).pocName, "Ann");
}

}  // namespace
}  // namespace zq
