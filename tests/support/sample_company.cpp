#include "support/sample_company.h"

#include "maintenance/structure_check.h"
#include "support/stand_in.h"
#include "tariff/current_tariff.h"

namespace zq {

SampleCompany::SampleCompany() {
    mine.CloseDatabase();
    colleague.CloseDatabase();
    QFile::remove(containerPath);
    RunStandIn(folder.Path("server"), {"database", QString::number(kCompany), databaseFolder});

    for (Desktop* desktop : {&mine, &colleague}) {
        desktop->OpenDatabase(containerPath);
        // As the program's start does with a database that it did not write: the stand-in fills the tables
        // and leaves their text indexes empty.
        if (desktop == &mine) {
            DoStructCheck(desktop->app, desktop->Database());
        }
        SetCompanyData(*desktop, kCompany);
        SetTariffData(*desktop, kBaselinedTariff);
    }
    prompter.progress.clear();
}

}  // namespace zq
