#include "support/sample_company.h"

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
        SetCompanyData(*desktop, kCompany);
        SetTariffData(*desktop, kBaselinedTariff);
    }
    prompter.progress.clear();
}

}  // namespace zq
