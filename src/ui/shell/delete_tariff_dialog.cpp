/*
 * Confirms and carries out the deletion of one tariff, then moves the program on to another tariff
 * of the same company. A failed deletion leaves the dialog open and the current tariff as it was.
 * On success the new current tariff is set first, then the signal goes out, then the user is told
 * and the dialog closes.
 */
#include "ui/shell/delete_tariff_dialog.h"

#include "tariff/current_tariff.h"
#include "tariff/pick_lists.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

const Message kQuestion{"Deleting Tariff",
                        "  Warning. This operation cannot be undone. All data belonging to\n"
                        "the specificed tariff will be deleted. Are you sure you want\n"
                        "to continue?\n\n"
                        "          Click \"Yes\" to delete\n"
                        "          Click \"No\" to cancel",
                        Icon::Question};

const Message kAlreadyFiled{"Cannot Delete Tariff",
                            "  The selected tariff cannot be deleted. It has already been\n"
                            "filed with ZEMB. If the baseline has not been accepted by ZEMB\n"
                            "it could be withdrawn. If the baseline has been accepted by ZEMB\n"
                            "it cannot be deleted\n"
                            "from the system.",
                            Icon::Stop};

const Message kInUse{"Cannot Delete Tariff",
                     "  The tariff could not be deleted. Data may be in use\n"
                     "by someone else. Please try again later.",
                     Icon::Stop};

}  // namespace

DELTARIFF::DELTARIFF(Workspace& workspace, TariffKey tariff)
    : form_entry(workspace, tariff, kName, "Deleting a ZEMB Tariff") {
    HideBanner();
    Arrange(Labelled({{"Tariff Title:", MakeInfoBox("txtTitle", cTariffName)},
                      {"Company:", MakeInfoBox("txtCompany", cCompName)}}),
            {btnCreate, MakeCloseButton()}, {480, 0});
    // A key without a positive tariff id names no tariff to delete.
    btnCreate->setEnabled(tariff.tariff_id > 0);
}

void DELTARIFF::Delete() {
    if (!prompter.Confirm(kQuestion, Answer::No)) {
        return;
    }
    if (!DeleteTariff(desktop.Database(), tariff)) {
        // Asked only after the failure, to choose the message: a tariff that may not be deleted
        // gives kAlreadyFiled, while one that may be gives kInUse, or nothing more if the lock
        // file is lost.
        const bool deletable = CanDeleteTariff(desktop.Database(), tariff);
        // A lost lock file has been told of, in the one message that says what to do.
        if (!deletable || !desktop.Database().IsLockFileLost()) {
            prompter.Tell(deletable ? kInUse : kAlreadyFiled);
        }
        return;
    }
    const auto remaining = TariffsByTitle(desktop.Database(), tariff.respondent_id);
    // Takes the first of the company's remaining tariffs by title. This precedes the signal so
    // that whatever refreshes on it finds the new choice in place.
    SetTariffData(desktop, remaining.empty() ? tariff : remaining.front().Tariff());
    Q_EMIT workspace.TariffListChanged();
    prompter.Tell({"Process Complete", "Tariff has been deleted"});
    Accept();
}

}  // namespace zq
