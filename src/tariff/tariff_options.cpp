/*
 * Keeps a tariff's page set-up and its default contacts as tagged text, each in one option row.
 * The readers take the tags out of that text into a struct, guided by a table of tags and member
 * pointers, and the writers go through the same table to put them back. GenItemGet and GenItemPut
 * reach the rows for all of them. The writers nest their transactions, so a failure further in
 * undoes the whole of the outermost step.
 */
#include "tariff/tariff_options.h"

#include <QRegularExpression>

#include "framework/tags.h"
#include "tariff/current_tariff.h"
#include "tariff/records.h"

namespace zq {
namespace {

constexpr auto kPageItem = "PAGE SETUP";
// Reading and writing both follow this table, so a new length needs only its member and a line
// here. The tag is the key within stored text: once it is changed, values stored under the old one
// are no longer found.
constexpr std::pair<const char*, double TariffPage::*> kPageTags[] = {
    {"LEFT MARGIN", &TariffPage::nPageMarginLeft}, {"RIGHT MARGIN", &TariffPage::nPageMarginRight},
    {"TOP MARGIN", &TariffPage::nPageMarginTop},   {"BOTTOM MARGIN", &TariffPage::nPageMarginBottom},
    {"PAGE HEIGHT", &TariffPage::nPageHeight},     {"PAGE WIDTH", &TariffPage::nPageWidth},
};

constexpr auto kContactsItem = "DEF POC";
constexpr std::pair<const char*, QString DefaultContacts::*> kContactTags[] = {
    {"POC NAME", &DefaultContacts::pocName},     {"POC PHONE", &DefaultContacts::pocPhone},
    {"POC EMAIL", &DefaultContacts::pocEmail},   {"AUTH NAME", &DefaultContacts::authName},
    {"AUTH TITLE", &DefaultContacts::authTitle}, {"AUTH EMAIL", &DefaultContacts::authEmail},
};

Where ItemOf(TariffKey tariff, const QString& item) {
    return Of(tariff).And("opt_item = ?", item);
}

/// The number that a text begins with; 0 when there is none.
double LeadingNumber(const QString& text) {
    // Takes "8.5 in" as 8.5 and ".75" as 0.75. The match is tied to the start and allows no sign,
    // so "-1" and "about 2" find nothing, and the empty capture converts to 0.
    static const QRegularExpression number(R"(\A\d*\.?\d+)");
    return number.match(text).captured().toDouble();
}

}  // namespace

QString GenItemGet(Container& database, const QString& item, TariffKey tariff) {
    return database.Get(GenOptionRow::kTable, "opt_misc", ItemOf(tariff, item)).ToText();
}

bool GenItemPut(Container& database, const QString& item, TariffKey tariff, const QString& text) {
    return database.Transact([&] {
        // A count of 0 means that the tariff has no row for the item yet, so one is made with its
        // key and text.
        if (database.Update(GenOptionRow::kTable, ItemOf(tariff, item), {{"opt_misc", text}}) == 0) {
            GenOptionRow row;
            row.SetTariff(tariff);
            row.opt_item = item;
            row.opt_misc = text;
            database.Insert(row);
        }
    });
}

TariffPage ReadTariffPage(Container& database, TariffKey tariff) {
    const QString tags = GenItemGet(database, kPageItem, tariff);
    TariffPage page;
    for (const auto& [tag, length] : kPageTags) {
        // A missing or blank tag leaves the member as TariffPage sets it, whereas a text without a
        // leading number, such as "wide", makes it 0.
        if (const QString text = TagGet(tag, tags).trimmed(); !text.isEmpty()) {
            page.*length = LeadingNumber(text);
        }
    }
    return page;
}

bool WriteTariffPage(Container& database, TariffKey tariff, const TariffPage& page) {
    return database.Transact([&] {
        // Starts from the stored text and not from an empty one, so that tags outside the table
        // are not dropped. Reading it within the transaction ties it to the write that replaces
        // it.
        QString tags = GenItemGet(database, kPageItem, tariff);
        for (const auto& [tag, length] : kPageTags) {
            // Two decimals are kept: a margin of 0.333 is stored as "0.33" and read back as that.
            tags = TagAdd(tag, QString::number(page.*length, 'f', 2), tags);
        }
        return GenItemPut(database, kPageItem, tariff, tags);
    });
}

DefaultContacts ReadDefaultContacts(Container& database, TariffKey tariff) {
    const QString tags = GenItemGet(database, kContactsItem, tariff);
    DefaultContacts contacts;
    for (const auto& [tag, text] : kContactTags) {
        // Unlike a page length, a missing tag has no other value to fall back on and gives an
        // empty text.
        contacts.*text = TagGet(tag, tags).trimmed();
    }
    return contacts;
}

bool WriteDefaultContacts(Container& database, TariffKey tariff, const DefaultContacts& contacts) {
    return database.Transact([&] {
        QString tags = GenItemGet(database, kContactsItem, tariff);
        for (const auto& [tag, text] : kContactTags) {
            tags = TagAdd(tag, (contacts.*text).trimmed(), tags);
        }
        return GenItemPut(database, kContactsItem, tariff, tags);
    });
}

bool WriteInitialContacts(Container& database, TariffKey tariff, const DefaultContacts& contacts) {
    return database.Transact([&] {
        // The filter is the tariff alone, so every filing it has gets these contacts. That suits a
        // new tariff, whose baseline is its only filing; on a later one it would overwrite the
        // contacts of all earlier filings.
        database.Update(FilingRow::kTable, Of(tariff),
                        {{"poc_name", contacts.pocName.trimmed()},
                         {"poc_phone", contacts.pocPhone.trimmed()},
                         {"poc_email", contacts.pocEmail.trimmed()},
                         {"auth_name", contacts.authName.trimmed()},
                         {"auth_title", contacts.authTitle.trimmed()},
                         {"signer_email", contacts.authEmail.trimmed()}});
        return WriteDefaultContacts(database, tariff, contacts);
    });
}

bool SaveGeneralOptions(Desktop& desktop, TariffKey tariff, const TariffPage& page,
                        const DefaultContacts& contacts) {
    Container& database = desktop.Database();
    const bool saved = database.Transact([&] {
        // Both writes are steps of this transaction, so a false from the second takes back the
        // first as well.
        return WriteTariffPage(database, tariff, page) && WriteDefaultContacts(database, tariff, contacts);
    });
    // Comes after the transaction has ended, and whether or not anything was saved.
    TxSetMarginData(desktop);
    return saved;
}

}  // namespace zq
