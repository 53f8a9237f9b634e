#pragma once

#include "tariff/records.h"
#include "ui/widgets/workspace.h"

namespace zq {

/// A page of the filings window. It shows the window's current filing, and after any attempt to change that
/// filing it calls Announce, upon which the window hands every page the filing as it is stored.
class FilingPage : public QWidget {
public:
    /// A filing id of 0 says that the list is empty.
    void SetFiling(const FilingRow& current);
    void SetActive(bool now);

protected:
    FilingPage(Workspace& workspace, const QString& name);

    /// The filing was set, or read anew.
    virtual void Refresh() {}
    /// The user has turned to the page, or has left it or the window.
    virtual void Activate() {}
    virtual void Deactivate() {}

    void Arrange(const std::vector<Piece>& pieces);
    /// A read-only box that follows the current filing.
    [[nodiscard]] QLineEdit* Bound(const QString& name, std::function<QString(const FilingRow&)> text,
                                   const QString& tip = {});
    [[nodiscard]] QLineEdit* FilingTypeBox();
    [[nodiscard]] QLineEdit* DocketBox();
    /// The lines that name the filing; `besideType` follows its type.
    [[nodiscard]] std::vector<Captioned> HeadingLines(std::vector<Piece> besideType);
    /// The same with the docket beside the type.
    [[nodiscard]] std::vector<Captioned> HeadingLines();
    [[nodiscard]] std::vector<Captioned> ContactLines(const QString& signerTip);

    void Announce() { Q_EMIT workspace.FilingChanged(oRevRec.Filing()); }
    [[nodiscard]] bool IsActive() const { return active; }

    Workspace& workspace;
    Desktop& desktop;
    FilingRow oRevRec;

private:
    std::vector<std::pair<QLineEdit*, std::function<QString(const FilingRow&)>>> boxes;
    bool active = false;
};

/// Runs a step that may send a filing or apply ZEMB's answers, and brings all windows up to date with it.
void ExchangeWithZEMB(Workspace& workspace, FilingKey filing, const std::function<bool()>& exchange);

}  // namespace zq
