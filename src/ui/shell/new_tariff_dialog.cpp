/*
 * Creates a tariff or renames one, with a single form laid out in two ways. The mode is used only
 * in the constructor; afterwards a null ogPrevTariff and empty contacts mark the renaming form.
 * Both ways pass through ValidateEntries before anything is stored, and announce success with
 * TariffListChanged.
 */
#include "ui/shell/new_tariff_dialog.h"

#include "tariff/current_tariff.h"
#include "tariff/lookups.h"
#include "tariff/tariffs.h"
#include "ui/widgets/tariff_history_group.h"

namespace zq {
namespace {

constexpr QSize kDesignSize(520, 0);

}  // namespace

// When creating, only the company is taken from the given key, so the form does not stand for the
// tariff that happens to be current.
NEWTARIFF::NEWTARIFF(Workspace& workspace, TariffKey tariff, Mode mode)
    : form_entry(workspace, mode == Mode::Create ? TariffKey{tariff.respondent_id} : tariff, kName) {
    if (mode == Mode::Create) {
        ArrangeForCreating();
    } else {
        ArrangeForRenaming();
    }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void NEWTARIFF::ArrangeForCreating() {
    SetCaption("Creating a New ZEMB Tariff");
    ogPrevTariff = MakeTariffHistoryGroup();
    // The contact boxes exist only in this mode and must be made before WithContacts uses them
    // below.
    contacts.emplace();
    QPushButton* btnCreate = MakeDefaultButton("btnCreate", "C&reate", [this] { Create(); });
    NameCommand(btnCreate, "Create New Tariff");
    btnCreate->setEnabled(tariff.respondent_id > 0);

    Arrange(Labelled(WithContacts({{"Tariff &Title:", txtTitle}, {"", ogPrevTariff}}, *contacts)),
            {btnCreate, MakeCloseButton()}, kDesignSize);
}

void NEWTARIFF::ArrangeForRenaming() {
    SetCaption("Changing ZEMB Tariff Name");
    txtTitle->setText(cTariffName);
    MarkModifiedBy({txtTitle});
    QPushButton* btnSave = MakeDefaultButton("btnSave", "&Save", [this] { Rename(); });
    NameCommand(btnSave, "Change Tariff Name");
    btnSave->setEnabled(tariff.tariff_id > 0);

    Arrange(Labelled({{"Tariff &Title:", txtTitle}}), {btnSave, MakeCloseButton()}, kDesignSize);
}

// Gathers all reasons into one message instead of stopping at the first. A title of spaces counts
// as empty. The question about earlier filing is checked only where its group exists, and what
// fails is a missing answer; "not on file" is a valid one.
bool NEWTARIFF::ValidateEntries() {
    QStringList reasons;
    if (txtTitle->text().trimmed().isEmpty()) {
        reasons << " - a Tariff title is required\n";
    }
    if (ogPrevTariff && !FiledBefore(*ogPrevTariff)) {
        reasons << " - the type of tariff (previously on file or not) must\n"
                   "be specified before the tariff can be created\n";
    }
    if (!reasons.isEmpty()) {
        prompter.Tell(
            {"Cannot Create Tariff",
             "The tariff cannot be created due to the following reason(s):\n\n" + reasons.join('\n'),
             Icon::Stop});
    }
    return reasons.isEmpty();
}

void NEWTARIFF::Create() {
    if (!ValidateEntries()) {
        return;
    }
    const int company = tariff.respondent_id;
    // FiledBefore can be dereferenced because validation has made sure of an answer. The callback
    // receives the new tariff's key, which the contacts need and which does not exist earlier.
    const auto created = CreateNewTariff(
        desktop, company, txtTitle->text().trimmed(), GetProgramType(desktop.Database(), company),
        *FiledBefore(*ogPrevTariff), [this](TariffKey made) {
            return WriteInitialContacts(desktop.Database(), made, contacts->Contacts());
        });
    // The dialog stays open with its entries, so the user can try again.
    if (!created) {
        return;
    }
    SetTariffData(desktop, *created);
    Q_EMIT workspace.TariffListChanged();
    prompter.Tell({"New Tariff Created",
                   "  The new Tariff can now be selected from the selection box\nnear the top of the screen.",
                   Icon::Information});
    Accept();
}

void NEWTARIFF::Rename() {
    // A rename is tried only with a valid title, and the form stays marked as modified unless it
    // succeeds.
    if (ValidateEntries() && RenameTariff(desktop, tariff, txtTitle->text().trimmed())) {
        SetMadeMod(false);
        Q_EMIT workspace.TariffListChanged();
    }
}

}  // namespace zq
