#include "ui/widgets/form_entry.h"

#include "tariff/lookups.h"
#include "tariff/tariffs.h"
#include "ui/widgets/look.h"

namespace zq {
namespace {

QString TariffStatusText(StatusCode status) {
    switch (status) {
        case StatusCode::NotBaselined:
            return "Non-Baselined";
        case StatusCode::BaselinePending:
            return "Pending Baseline Acceptance";
        case StatusCode::BaselineAccepted:
            return "Baselined";
        default:
            return "Unknown State";
    }
}

QLineEdit* MakeBanner(QWidget* form) {
    QLineEdit* banner = MakeInfoBox("infoEdit");
    banner->setParent(form);
    banner->setFocusPolicy(Qt::NoFocus);
    banner->setFrame(false);
    banner->setTextMargins(kControlSpacing, 5, kControlSpacing, 5);
    QFont font = banner->font();
    font.setBold(true);
    banner->setFont(font);
    Tint(banner, QPalette::Base, kBannerColor);
    Tint(banner, QPalette::Text, kAccentColor.darker(130));
    return banner;
}

}  // namespace

base_form::base_form(Workspace& workspace, const QString& name, const QString& caption)
    : baseform(workspace.desktop.app, name, caption), workspace(workspace), desktop(workspace.desktop) {}

// Once the database's folder is back after its lock file was lost, the command works in the database opened
// anew, so that what was typed meanwhile, in a dialog too, can be saved. No window keeps the database itself,
// nor a transaction, across the event loop; a section editor takes the row that it locked in the lost file
// anew.
void base_form::BeginCommand() const {
    desktop.RegainDatabaseIfItOpens();
}

form_entry::form_entry(Workspace& workspace, TariffKey tariff, const QString& name, const QString& caption)
    : base_form(workspace, name, caption), tariff(tariff), infoEdit(MakeBanner(this)), caption(caption) {
    banner = infoEdit;
    RefreshBanner();
    connect(&workspace, &Workspace::TariffListChanged, this, &form_entry::RefreshBanner);
}

void form_entry::RefreshBanner() {
    if (desktop.HasUsableDatabase()) {
        Container& database = desktop.Database();
        // On a share each read of its own asks again whether a colleague has changed the file.
        database.ReadConsistently([&] {
            cCompName =
                tariff.respondent_id > 0 ? GetCompName(database, tariff.respondent_id).trimmed() : QString();
            cTariffName = tariff.tariff_id > 0 ? GetTariffTitle(database, tariff).trimmed() : QString();
            nTariffStatus = GetTariffStatus(database, tariff);
        });
    }
    infoEdit->setText(cCompName.isEmpty() ? cTariffName : cTariffName + " (" + cCompName + ")");
    infoEdit->setToolTip("Applicable Company and Tariff - Status: " + TariffStatusText(nTariffStatus));
}

void form_entry::SetMadeMod(bool madeMod) {
    modified = madeMod;
    setWindowTitle(modified ? caption + " *" : caption);
}

void form_entry::SetCaption(const QString& text) {
    caption = text;
    SetMadeMod(modified);
}

void form_entry::MarkModifiedBy(const std::vector<QWidget*>& controls) {
    const auto mark = [this] { SetMadeMod(true); };
    for (QWidget* control : controls) {
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            connect(box, &QLineEdit::textEdited, this, mark);
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            connect(list, &QComboBox::activated, this, mark);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            connect(button, &QAbstractButton::clicked, this, mark);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
            // Text set by code leaves nothing to undo.
            connect(memo, &QPlainTextEdit::textChanged, this, [memo, mark] {
                if (memo->document()->isUndoAvailable()) {
                    mark();
                }
            });
        }
    }
}

}  // namespace zq
