#pragma once

#include <optional>
#include <vector>

#include "starter/status_line.h"
#include "tariff/keys.h"

namespace zq {

inline constexpr int kPinLength = 8;

struct ListedCompany {
    int respondent_id = -1;
    QString company_name;
};

struct ListedTariff {
    TariffKey key;
    QString tar_title;
};

/// A PIN with zeros in front, to its full length.
[[nodiscard]] QString PaddedPin(const QString& typed);

/// What a desktop can fetch from ZEMB to set itself up. Each operation holds its own conversation with the
/// user.
class Downloads {
public:
    Downloads(AppMisc& app, StatusText showStatus);

    /// ZEMB's list of companies; empty when it could not be had.
    [[nodiscard]] std::vector<ListedCompany> GetInit3();
    /// The tariffs of a company, by the list that was fetched last.
    [[nodiscard]] std::vector<ListedTariff> TariffsOf(int company) const;

    /// Fetches a company's data into a folder, as a new database or merged into the one there, and says
    /// whether it arrived. Either way the folder becomes the desktop's database folder.
    bool BeginDownload(const std::optional<ListedCompany>& company, const QString& pin,
                       const QString& folder);

    /// Stores a tariff's export package in "imports". A failure leaves an earlier copy.
    bool DoTariffGet(TariffKey tariff);

private:
    bool CheckForID(const QString& folder, int company);
    bool DoDown2(const ListedCompany& company, const QString& pin, const QString& folder);
    bool FetchCompanyData(int company, const QString& pin, const QString& package);
    bool TakeInCompanyData(const QString& package, const QString& folder);
    bool DoHTTPReq(const QString& command, const QString& replyFile, qint64 largest,
                   const QString& loggedAs = {});
    bool DoFTPGet(const QString& serverFile, const QString& localFile, qint64 largest);

    AppMisc& app;
    StatusLine status;
};

}  // namespace zq
