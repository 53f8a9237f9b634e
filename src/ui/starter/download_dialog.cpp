#include "ui/starter/download_dialog.h"

#include <QApplication>
#include <QTimer>

#include "framework/date_text.h"
#include "starter/destination.h"
#include "ui/starter/shown_in.h"
#include "ui/widgets/command.h"
#include "ui/widgets/internet_setup_dialog.h"

namespace zq {
namespace {

/// Nothing for a row that only says that the list is empty.
template <class Item>
std::optional<Item> Chosen(const QListWidget* list, const std::vector<Item>& items) {
    const int row = list->selectedItems().isEmpty() ? -1 : list->currentRow();
    return row >= 0 && row < std::ssize(items) ? std::optional(items[row]) : std::nullopt;
}

}  // namespace

ZQSTART_DOWN::ZQSTART_DOWN(AppMisc& app)
    : baseform(app, "ZQSTART_DOWN", "Vorpash Data Download"),
      lstRespondents(Named("lstRespondents", new QListWidget)),
      lstTariffs(Named("lstTariffs", new QListWidget)),
      txtPIN(MakeTextBox("txtPIN", kPinLength)),
      btnTariffDownload(
          MakeButton("btnTariffDownload", "&Download Tariff Data", [this] { DownloadTariff(); })),
      txt1(MakeInfoBox("txt1")),
      downloads(app, ShownIn(txt1)) {
    Arrange(Across({Grow(CompanyList(), 2), Grow(Pages("pages", {{"&New Company Start", NewCompanyPage()},
                                                                 {"Copy &Tariffs", CopyTariffsPage()}}),
                                                 3)}),
            {Grow(txt1), WithTip("Close this screen", MakeCloseButton("&Finished", "brnExit"))}, {840, 380});
    app.AppendToLog(DateTimeText(app.clock.Now()) +
                    " -   Data Download screen should be ready for running.\r\n");
}

Piece ZQSTART_DOWN::CompanyList() {
    lstRespondents->addItem("None (click 'Get List of Companies' - after setup) ");
    connect(lstRespondents, &QListWidget::itemSelectionChanged, this,
            [this] { RunCommand(this, "List the Tariffs", [this] { ListTariffs(); }); });
    return Down({
        MakeLabel("List of Available Companies:"),
        Grow(lstRespondents),
        Across({WithTip("This attempts to retrieve the company list from ZEMB (HTTP Protocol)",
                        MakeButton("Command1", "&Retrieve Company Listing", [this] { ListCompanies(); })),
                WithTip("This configures Proxy/FTP and Authentication settings",
                        MakeButton("Command2", "&Internet Setup Options",
                                   [this] { INETSETUP(app).ShowModal(); }))}),
    });
}

Piece ZQSTART_DOWN::NewCompanyPage() {
    txtDestination->setText(ProposedDestination(app));
    txtDestination->setMaxLength(180);
    txtDestination->setToolTip(
        "Destination for database, or location of an existing DB (if already exists, just click Done after "
        "setting here)");
    txtDestination->installEventFilter(this);
    btnBrowse->installEventFilter(this);
    btnBrowse->setToolTip("Select Directory");

    txtPIN->setToolTip("PIN Code for Selected Company (only needed for complete company data)");
    connect(txtPIN, &QLineEdit::editingFinished, this,
            [this] { txtPIN->setText(PaddedPin(txtPIN->text())); });

    return Down({
        MakeNote(
            "Use the below options to download and set up a ZEMB-registered Company. Note: the appropriate "
            "PIN Code is required."),
        MakeLabel("Destination for Data or Location of Existing Data:"),
        Across({Grow(txtDestination), btnBrowse}),
        Labelled({{"&PIN Code:", Narrow(kPinLength + 4, txtPIN)}}),
        Gap(),
        Across({Gap(), WithTip("Downloads selected company (PIN required - HTTP and FTP protocols used)",
                               MakeButton("btnDownload", "&Begin Download", [this] { BeginDownload(); }))}),
    });
}

Piece ZQSTART_DOWN::CopyTariffsPage() {
    btnTariffDownload->setEnabled(false);
    btnTariffDownload->setToolTip(
        "Download the selected tariff - data can be imported after download (uses HTTP and FTP)");
    connect(lstTariffs, &QListWidget::itemSelectionChanged, this,
            [this] { btnTariffDownload->setEnabled(ChosenTariff().has_value()); });
    return Down({
        MakeNote(
            "Use these functions to obtain a 'copy' of a company's tariff. Select the Company, then select "
            "from the available list below."),
        MakeLabel("Tariffs of Selected Company"),
        Grow(lstTariffs),
        Across({Gap(), btnTariffDownload}),
    });
}

void ZQSTART_DOWN::ListCompanies() {
    std::vector<ListedCompany> companies = downloads.GetInit3();
    if (companies.empty()) {
        return;
    }
    lstRespondents->clear();
    aRespList = std::move(companies);
    for (const ListedCompany& company : aRespList) {
        lstRespondents->addItem(company.company_name);
    }
    ListTariffs();
}

void ZQSTART_DOWN::ListTariffs() {
    const std::optional<ListedCompany> company = ChosenCompany();
    lstTariffs->clear();
    aTarList = company ? downloads.TariffsOf(company->respondent_id) : std::vector<ListedTariff>();
    for (const ListedTariff& tariff : aTarList) {
        lstTariffs->addItem(tariff.tar_title);
    }
    if (company && aTarList.empty()) {
        lstTariffs->addItem("<No Tariffs on File>");
    }
    btnTariffDownload->setEnabled(false);
}

bool ZQSTART_DOWN::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtDestination && event->type() == QEvent::FocusIn) {
        leftForBrowse = false;
    }
    if ((watched == txtDestination || watched == btnBrowse) && event->type() == QEvent::FocusOut) {
        // Browsing for a better folder, or turning to another program, is not leaving the box yet; moving on
        // from Browse to another control is.
        const QWidget* next = QApplication::focusWidget();
        const bool leftTheBox = watched == txtDestination || leftForBrowse;
        if (leftTheBox && next == btnBrowse) {
            leftForBrowse = true;
        } else if (leftTheBox && next && next->window() == this && next != txtDestination) {
            leftForBrowse = false;
            QTimer::singleShot(0, this, [this] {
                RunCommand(this, "Check the Destination", [this] { CheckDestination(); });
            });
        }
    }
    return baseform::eventFilter(watched, event);
}

void ZQSTART_DOWN::CheckDestination() {
    txtDestination->setText(Destination());
    if (!IsClosed() && !ValidateDestination(app, Destination())) {
        txtDestination->setFocus();
    }
}

void ZQSTART_DOWN::BeginDownload() {
    downloads.BeginDownload(ChosenCompany(), txtPIN->text(), Destination());
}

void ZQSTART_DOWN::DownloadTariff() {
    if (const std::optional<ListedTariff> tariff = ChosenTariff()) {
        downloads.DoTariffGet(tariff->key);
    }
}

void ZQSTART_DOWN::Destroy() {
    AdoptDatabaseIn(app, Destination());
}

std::optional<ListedCompany> ZQSTART_DOWN::ChosenCompany() const {
    return Chosen(lstRespondents, aRespList);
}

std::optional<ListedTariff> ZQSTART_DOWN::ChosenTariff() const {
    return Chosen(lstTariffs, aTarList);
}

void ZQSTART_DOWN::Browse() {
    if (const auto folder = prompter.PickFolder({"Select Directory", txtDestination->text().trimmed()})) {
        txtDestination->setText(*folder);
    }
    txtDestination->setFocus();
}

QString ZQSTART_DOWN::Destination() const {
    return DestinationPath(app, txtDestination->text().trimmed());
}

}  // namespace zq
