/*
 * Fills a row of detail boxes and a text pane for one search result. The details come straight
 * from the result row, while the text is fetched from the result table and may fail to load. Such
 * a failure is logged and shown in the pane instead of reaching the caller, so the page around it
 * keeps working.
 */
#include "ui/search/result_preview.h"

#include "framework/date_text.h"
#include "platform/os/error.h"
#include "tariff/statuses.h"
#include "ui/widgets/layouts.h"
#include "ui/widgets/rich_text/tariff_page.h"
#include "ui/widgets/rich_text/text_sheet.h"
#include "ui/widgets/rich_text/zoom_box.h"

namespace zq {

ResultPreview::ResultPreview(Desktop& desktop, TariffKey tariff)
    : desktop(desktop), tariff(tariff), oTx(new TextSheet(TextSheet::View::Pane)) {
    setObjectName("contSect");
    setLayout(Down(
        {Across({WithTip("Section Number", Narrow(10, txtSectNum)),
                 Grow(WithTip("Section Title", txtSectTitle)), MakeLabel("Effective:"),
                 WithTip("Effective Date of Section", Narrow(10, txtEffectiveDate)), MakeLabel("Superceded:"),
                 WithTip("Date Section was Superceded", Narrow(10, txtRetiredDate)),
                 WithTip("Section Status", Narrow(19, txtSectTextStatus)), MakeZoomBox(*oTx)}),
         Grow(oTx)}));
    layout()->setContentsMargins({});
}

void ResultPreview::SetViewSections(const ListedResult& result, const VPSRCHRSLT& table) {
    txtSectNum->setText(result.rsectnum);
    txtSectNum->setToolTip("Section Number (Alt Number: " + result.raltnum.trimmed() + ')');
    txtSectTitle->setText(result.rsecttitle);
    txtEffectiveDate->setText(DateText(result.reffdate));
    txtRetiredDate->setText(DateText(result.rretired));
    // The status is worked out as of today from the stored status and both dates, so the same row
    // can read differently on another day.
    txtSectTextStatus->setText(
        SectionTextStatus(result.rStatus, result.reffdate, result.rretired, desktop.clock.Today()));

    // The page settings go in before the text, which is to wrap as on the tariff's pages.
    TxGenSetPageData(*oTx, desktop, tariff);
    CatchOutside(
        [&] {
            // Fetching the text is inside the guarded block too, so a failed read is handled like
            // a failed load.
            oTx->LoadTxData(table.Text(result));
            // Results without searched text are shown plain.
            if (const QString searched = table.SearchedText(result); !searched.isEmpty()) {
                oTx->HighlightText(searched, desktop.app);
            }
        },
        [&](const Error& error) {
            // The result is kept from run to run, and must not end each of them.
            desktop.app.Write2Log("Search result " + result.rsectnum +
                                  " could not be shown: " + error.Text());
            oTx->ShowFailure(error.Text());
        });
    // Reached after a failure as well, so the pane appears with the failure text in it.
    show();
}

// Empties the boxes and the text but does not hide the widget.
void ResultPreview::Clear() {
    for (QLineEdit* box : {txtSectNum, txtSectTitle, txtEffectiveDate, txtRetiredDate, txtSectTextStatus}) {
        box->clear();
    }
    oTx->LoadTxData({});
}

}  // namespace zq
