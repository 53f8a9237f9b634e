/*
 * Refills combo boxes from database queries. Read runs the query, or gives no rows when there is
 * no usable database, and Fill turns the rows into entries; each list function pairs a query with
 * the field to show and the field to store.
 */
#include "ui/widgets/pickers.h"

#include "tariff/pick_lists.h"

namespace zq {
namespace {

// The fields come as member pointers, so that one template serves several row types. Old entries
// go first, so a list can be filled again.
template <class Fields>
void Fill(QComboBox* picker, const std::vector<Fields>& rows, QString Fields::*text, auto id,
          const QString& placeholder) {
    picker->clear();
    for (const Fields& row : rows) {
        picker->addItem((row.*text).trimmed(), row.*id);
    }
    if (rows.empty() && !placeholder.isEmpty()) {
        picker->addItem(placeholder, -1);
    }
}

// Rows is the reader's own return type, so both branches agree; without a usable database neither
// the reader nor Database() is called.
template <class Reader, class... Arguments>
auto Read(Desktop& desktop, Reader reader, Arguments... arguments) {
    using Rows = std::invoke_result_t<Reader, Container&, Arguments...>;
    return desktop.HasUsableDatabase() ? reader(desktop.Database(), arguments...) : Rows();
}

}  // namespace

void ListCompanies(QComboBox* picker, Desktop& desktop) {
    picker->setToolTip("Selected Company");
    Fill(picker, Read(desktop, CompaniesByName), &CompanyRow::respondent_name, &CompanyRow::respondent_id,
         "<no respondents found>");
}

void ListTariffs(QComboBox* picker, Desktop& desktop) {
    picker->setToolTip("Selected Tariff");
    Fill(picker, Read(desktop, TariffsByTitle, desktop.context.nRespondentID), &TariffRow::tariff_title,
         &TariffRow::tariff_id, "<No Tariffs in System>");
}

void ListFilingTypes(QComboBox* picker, Desktop& desktop, const QString& program) {
    Fill(picker, Read(desktop, FilingTypesByProgram, program), &FilingTypeRow::sub_title,
         &FilingTypeRow::sub_id, "<No Items Found>");
}

void ListPrivilegeCategories(QComboBox* picker, Desktop& desktop) {
    Fill(picker, Read(desktop, PrivilegeCategories), &CodeRow::code_desc, &CodeRow::code_val1, {});
}

void FindID(QComboBox* picker, const QVariant& id) {
    // findData gives -1 for an unknown id, which max turns into 0, the first entry.
    picker->setCurrentIndex(std::max(picker->findData(id), 0));
}

}  // namespace zq
