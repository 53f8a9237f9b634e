/*
 * Carries out the rows of a maintenance table, which change the data of an installed database.
 * DoSpecUpdate takes the rows in turn, drops those that Applies rules out, and lets Carry pick one
 * of three operations by name: deleting attachment definitions, changing a company's program code,
 * or emptying the tariff tables. The changes go through Perform, which runs those of a row in one
 * transaction. Outside failures are thrown up to DoSpecUpdate, which logs the row and goes on with
 * the next. Only the emptying asks the user questions, and only it can set the database version.
 */
#include "maintenance/operations.h"

#include <QLocale>

#include "framework/database_version.h"
#include "framework/date_text.h"
#include "framework/tags.h"
#include "maintenance/archive.h"
#include "maintenance/condition.h"
#include "maintenance/refusal_text.h"
#include "platform/os/error.h"
#include "platform/tables/free_table.h"
#include "tariff/filing_types.h"
#include "tariff/schema.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

constexpr auto kSkipsTag = "TAR DEL SKIPS";
// With 0 to 20 skips stored the user is still asked, and is shown the number left, 20 down to 0. A
// No at 20 stores 21, and from then on the question is not asked.
constexpr int kAllowedSkips = 20;

/// A row of the maintenance table.
struct Order : Row {
    QString operation;
    QString dbvermin;
    QString dbverset;
    QDate dvalid;
    QString evalcond;
    QString othermisc;
    int respid = 0;

    ZQ_FIELDS(operation, dbvermin, dbverset, dvalid, evalcond, othermisc, respid);

    [[nodiscard]] bool SetsVersion() const { return !dbverset.trimmed().isEmpty(); }
    [[nodiscard]] QString Argument(const QString& tag) const { return TagGet(tag, othermisc); }
};

bool Applies(Desktop& desktop, const Order& order) {
    const double version = GetDBVersion(desktop.Database());
    // From dbvermin up to but not including dbverset: with 2.0 and 2.5, versions 2.0 and 2.4
    // qualify and 2.5 does not. A row that writes its dbverset thereby rules itself out
    // afterwards. A blank dbvermin converts to 0. dvalid is the last day on which the row counts;
    // without it there is no end.
    return order.dbvermin.toDouble() <= version &&
           (!order.SetsVersion() || version < order.dbverset.toDouble()) &&
           (!order.dvalid.isValid() || desktop.clock.Today() <= order.dvalid);
}

bool ConditionHolds(Desktop& desktop, const Order& order) {
    // These keys are the only names a condition can use; today also supplies DATE(). The version
    // is read afresh, so a row sees what an earlier one has set.
    return EvaluateCondition(order.evalcond, {{"operation", order.operation},
                                              {"dbvermin", order.dbvermin},
                                              {"dbverset", order.dbverset},
                                              {"dvalid", order.dvalid},
                                              {"respid", order.respid},
                                              {"ndbver", GetDBVersion(desktop.Database())},
                                              {"today", desktop.clock.Today()}});
}

void Perform(Desktop& desktop, const std::function<bool(Container&)>& change) {
    Container& database = desktop.Database();
    // A false result becomes an exception, so that a row that could not be done is logged instead
    // of passing for finished.
    if (!database.Transact([&] { return change(database); })) {
        throw Error(ErrorKind::Outside, ErrorNumber::DatabaseBusy,
                    RefusalText(database, "Its data is in use by someone else."));
    }
}

// A date that is not understood must not pass for none, which would select every attachment.
Where LoadedSince(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    // Everything after the first blank is the time: 3/5/2024 2:30 PM gives 2:30 PM. A date alone
    // counts from midnight.
    const QString timeText = text.section(' ', 1);
    QTime time = timeText.isEmpty() ? QTime(0, 0) : QTime();
    for (const char* format : {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm"}) {
        time = time.isValid() ? time : QLocale::c().toTime(timeText, format);
    }
    if (!ParseDate(text).isValid() || !time.isValid()) {
        throw Error(ErrorKind::Outside, ErrorNumber::BadFormat, text + " is no date.");
    }
    return Where("inc_time_loaded >= ?", QDateTime(ParseDate(text), time));
}

void DoAttachmentDefinitionMod(Desktop& desktop, const Order& order) {
    // Worked out before anything is deleted, so a bad date throws while the data is untouched. It
    // limits only the deletion under DEL FROM REVISIONS, not that of the definitions.
    const Where loaded = LoadedSince(order.Argument("DEL ATTACH DATE").simplified());
    std::vector<int> ids;
    for (const QString& item : order.Argument("DEL LIST").split(',')) {
        // 0, which a stray comma would give, marks the attachments that users have added themselves.
        if (item.toInt() > 0) {
            ids.push_back(item.toInt());
        }
    }
    desktop.app.Write2Log("Deleting these attachment IDs: " + order.Argument("DEL LIST"));
    Perform(desktop, [&](Container& database) {
        database.Delete(AttachmentDefRow::kTable, Where::In("att_id", ids));
        if (order.Argument("DEL FROM REVISIONS") == "Y") {
            database.Delete(AttachmentRow::kTable, Where::In("r_att_id", ids).And(loaded));
        }
        return true;
    });
}

bool ResetUnsentBaselines(Desktop& desktop, int company, int type) {
    Container& database = desktop.Database();
    // all_of serves as a loop: true goes on to the next tariff, while a false from ChangeSubType
    // stops it and is handed back through the change to Perform.
    return std::ranges::all_of(database.Select<TariffRow>(OfCompany(company)), [&](const TariffRow& tariff) {
        // The first filing found for a tariff is taken as its baseline. A tariff without filings,
        // or whose baseline has a submission date, keeps what it has.
        const auto baseline = database.First<FilingRow>(Of(tariff.Tariff()));
        if (!baseline || baseline->submitted.isValid()) {
            return true;
        }
        desktop.app.Write2Log(QString("Reset of Baseline Filing: Comp-%1,  Filing ID-%2")
                                  .arg(company)
                                  .arg(baseline->revision_id));
        database.Update(FilingRow::kTable, AtRow(baseline->recno), {{"submission_type", type}});
        return ChangeSubType(database, baseline->Filing(), type);
    });
}

void DoCompProgMod(Desktop& desktop, const Order& order) {
    desktop.app.Write2Log("Doing Company Program change");
    const QString code = order.Argument("PROG CODE").trimmed();
    if (code.isEmpty()) {
        throw Error(ErrorKind::Outside, ErrorNumber::BadFormat, "It names no program code.");
    }
    const Where ofCompany = OfCompany(order.respid);
    Perform(desktop, [&](Container& database) {
        const auto company = database.First<CompanyRow>(ofCompany);
        // This operation sets no version, so its row may come up again at a later start; the test
        // makes the repetition harmless. A company that is not in the database is no error either.
        if (!company || company->prog_code == code) {
            return true;
        }
        desktop.app.Write2Log(QString("Changing Prog Code: Comp-%1,  New Code-").arg(order.respid) + code);
        database.Update(CompanyRow::kTable, ofCompany, {{"prog_code", code}});
        database.Update(TariffRow::kTable, ofCompany, {{"prog_code", code}});
        const int type = BaselineFilingType(database, code, true);
        desktop.app.Write2Log(QString("Init Baseline Sub Type: %1").arg(type));
        return type == 0 || ResetUnsentBaselines(desktop, order.respid, type);
    });
}

Message CleanOutQuestion(int skipsLeft) {
    return {"Deleting all Tariffs in local database",
            QString("   All Tariffs are about to be deleted. The previous ZEMB notice provided\n"
                    "instructions on what should be done to prepare for this process. If those\n"
                    "steps have been performed, please click \"Yes\". If the steps have not been\n"
                    "done, or if you are unsure if they have been done, please click \"No\".\n\n"
                    "   Please note that this process can only be ignored %1 more times before\n"
                    "the deletion will be forced to be performed. Please read the ZEMB Notice\n"
                    "carefully, and perform the steps therein as necessary.\n\n"
                    "   If you choose to proceed, you will be prompted to make an additional database\n"
                    "backup. This backup is a failsafe approach to make sure that data can be\n"
                    "restored if the other processes cause data problems.\n\n"
                    "   Do you want to proceed to delete all tariffs?\n")
                .arg(skipsLeft),
            Icon::Question};
}

const Message kNoBackupQuestion{
    "Database Backup File not found",
    "  The expected database backup file was not found. If you placed the database\n"
    "backup in some other location besides the default, and if you have verified\n"
    "the backup file exists, you can let the clear out process continue. If you\n"
    "are not certain about the existance of the backup file, the clear out \n"
    "should not be performed.\n\n"
    "     Continue with the Clear out Process?\n"
    "          Click \"Yes\" to continue with the clear out\n"
    "          Click \"No\" to cancel the clear out",
    Icon::Stop};

bool UserAgreesToCleanOut(Desktop& desktop, const BackupOffer& offerBackup) {
    const int skips = desktop.app.Info(kSkipsTag).toInt();
    if (skips <= kAllowedSkips &&
        !desktop.prompter.Confirm(CleanOutQuestion(kAllowedSkips - skips), Answer::No)) {
        desktop.app.Write2Log("User skipped tariff deletion step");
        desktop.app.SetInfo(kSkipsTag, QString::number(skips + 1));
        return false;
    }
    // Offered even when the skips are used up. Whether a backup was made is judged by today's
    // archive alone, so one made earlier today also counts, and without one the user can still
    // stop here.
    offerBackup();
    return HasArchiveOfToday(desktop) || desktop.prompter.Confirm(kNoBackupQuestion, Answer::No);
}

Lock HaveToOurselves(Container& database) {
    const auto lock = database.LockExclusive();
    if (!lock) {
        throw Error(ErrorKind::Outside, ErrorNumber::DatabaseBusy,
                    RefusalText(database, "Someone else has the database open."));
    }
    return *lock;
}

void EmptyCompanyTables(Container& database) {
    for (const QString& table : database.Tables()) {
        // Tables with both columns lose all their rows. System tables are spared, except for the
        // id counters, which go through the same column test.
        const bool isZembs =
            IsSystemTable(table) && table.compare(IdCounterRow::kTable, Qt::CaseInsensitive) != 0;
        if (!isZembs && database.FindColumn(table, "respondent_id") &&
            database.FindColumn(table, "tariff_id")) {
            database.Empty(table);
        }
    }
}

void DoDelAllTariffs(Desktop& desktop, const Order& order, const BackupOffer& offerBackup) {
    const bool cleanOut = ConditionHolds(desktop, order);
    // Declared out here so that the lock, once taken, is held until the function ends and thus
    // across the transaction.
    Lock exclusive;
    if (cleanOut) {
        // Tried first so as not to ask in vain, but not held while the user thinks.
        HaveToOurselves(desktop.Database());
        if (!UserAgreesToCleanOut(desktop, offerBackup)) {
            return;
        }
        // Taken again, since someone may have opened the database while the questions were on the
        // screen.
        exclusive = HaveToOurselves(desktop.Database());
    }
    desktop.app.Write2Log("Doing the Tariff clean out process");
    Perform(desktop, [&](Container& database) {
        if (!Applies(desktop, order)) {
            return true;  // a colleague came first, and what is there now is new work
        }
        if (cleanOut) {
            EmptyCompanyTables(database);
        }
        // Also done when the condition did not hold, so that the row is settled for this database.
        // It shares the transaction with the emptying, so neither is stored without the other.
        // With dbverset 3.1 the version becomes 3.1, and Applies then fails on 3.1 < 3.1.
        if (order.SetsVersion()) {
            SetDBVersion(database, order.dbverset.toDouble());
        }
        return true;
    });
    desktop.app.Write2Log("The tariff clean out process completed successfully");
    desktop.app.SetInfo(kSkipsTag, "0");
}

void Carry(Desktop& desktop, const Order& order, const BackupOffer& offerBackup) {
    const auto is = [&](const char* name) { return order.operation.contains(name, Qt::CaseInsensitive); };
    // A part of the name is enough, in upper or lower case, and the first match wins. An operation
    // that matches none is passed over without a word.
    if (is("ATT DEF MOD")) {
        if (ConditionHolds(desktop, order)) {
            DoAttachmentDefinitionMod(desktop, order);
        }
    } else if (is("COMP PROG")) {
        if (ConditionHolds(desktop, order)) {
            DoCompProgMod(desktop, order);
        }
    } else if (is("DEL ALL TAR")) {
        DoDelAllTariffs(desktop, order, offerBackup);
    }
}

}  // namespace

void DoSpecUpdate(Desktop& desktop, const QString& path, const BackupOffer& offerBackup) {
    const ScopedProgress progress(desktop.prompter, "Preparing for System Data modifications...");
    const FreeTable table = FreeTable::Open(path);
    // A missing bound or condition would read as none, and let a row loose on every database.
    table.Require({"dbvermin", "dbverset", "dvalid", "evalcond"});
    for (const Order& order : table.Select<Order>()) {
        // Every change is refused from then on, and the rows left are examined again at the next start.
        if (desktop.Database().IsLockFileLost()) {
            break;
        }
        CatchOutside(
            [&] {
                // Tested when the row's turn comes, because an earlier row may have changed the
                // version.
                if (Applies(desktop, order)) {
                    Carry(desktop, order, offerBackup);
                }
            },
            [&](const Error& error) {
                desktop.app.Write2Log(QString("     Row %1 was skipped. ").arg(order.recno) + error.Text());
            });
    }
}

}  // namespace zq
