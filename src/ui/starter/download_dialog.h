#pragma once

#include <QListWidget>

#include "starter/downloads.h"
#include "ui/widgets/base_form.h"

namespace zq {

/// Sets a desktop up: a company's data by its PIN, an existing database, or a copy of any company's tariff.
class ZQSTART_DOWN final : public baseform {
public:
    explicit ZQSTART_DOWN(AppMisc& app);

private:
    Piece CompanyList();
    Piece NewCompanyPage();
    Piece CopyTariffsPage();

    void Destroy() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void ListCompanies();
    void ListTariffs();
    void CheckDestination();
    void BeginDownload();
    void DownloadTariff();

    [[nodiscard]] std::optional<ListedCompany> ChosenCompany() const;
    [[nodiscard]] std::optional<ListedTariff> ChosenTariff() const;
    [[nodiscard]] QString Destination() const;
    void Browse();

    QListWidget* const lstRespondents;
    QListWidget* const lstTariffs;
    QLineEdit* const txtDestination = MakeTextBox("txtDestination");
    QPushButton* const btnBrowse = MakeButton(
        "btnBrowse", "Browse...", [this] { Browse(); }, "folder");
    QLineEdit* const txtPIN;
    QPushButton* const btnTariffDownload;
    QLineEdit* const txt1;
    Downloads downloads;
    std::vector<ListedCompany> aRespList;
    std::vector<ListedTariff> aTarList;
    bool leftForBrowse = false;  ///< The destination box is still to be checked when Browse is left.
};

}  // namespace zq
