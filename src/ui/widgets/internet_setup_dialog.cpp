/*
 * Builds a window whose boxes are each tied to one tag in the application's stored settings. A box
 * is filled from its tag when the window is made and writes back on each edit by the user, so
 * there is no saving step and nothing to cancel. Three methods build the sections, and the
 * constructor stacks them. The writing hangs on textEdited, which setText does not emit, so
 * filling a box stores nothing.
 */
#include "ui/widgets/internet_setup_dialog.h"

#include <QRegularExpressionValidator>

#include "framework/installation.h"
#include "ui/widgets/workspace.h"

namespace zq {

// Just the application object is used, so the window is the same with or without a workspace.
INETSETUP::INETSETUP(Workspace& workspace) : INETSETUP(workspace.desktop.app) {}

INETSETUP::INETSETUP(AppMisc& app) : baseform(app, kName, "Internet Setup Options") {
    cHelpTopic = kName;
    Arrange(
        Down({
            MakeNote(
                "These are options that may need to be configured if your Internet access is restricted. "
                "Blank these out if they are not needed at your site."),
            ProxySettings(),
            Boxed("FTP Protocol Settings (only use if problems occur with standard settings)", FtpSettings()),
            Boxed("HTTP Protocol Settings", ServerAddress()),
            Gap(),
        }),
        {MakeCloseButton()}, {760, 0});
}

Piece INETSETUP::ProxySettings() {
    // The access keys differ across all three sections, since they share one window; a new label
    // needs a letter that is still free.
    QLayout* proxy = Labelled({
        {"&Host (Name/IP Address):", TagBox("PROXY HOST", 100)},
        {"&Port:", Narrow(10, TagBox("PROXY PORT", 10))},
        {"&Logon Name/ID:", WithTip("Proxy Logon (if required)", TagBox("PROXY LOGON ID", 100))},
        {"Pass&word:", WithTip("Proxy Logon Password (if required)", PasswordBox("PROXY LOGON PSWD", 10))},
    });
    QLayout* authentication = Labelled({
        {"&Authentication Username/ID:", TagBox("AUTH NAME", 100)},
        {"Authentication Passw&ord:", PasswordBox("AUTH PSWD", 50)},
    });
    return Across({Grow(Boxed("Proxy Settings (if applicable)", proxy)),
                   Grow(Boxed("Authentication (if required)", authentication))});
}

Piece INETSETUP::FtpSettings() {
    // Anything but "Y", a missing value included, leaves the box unticked.
    QCheckBox* forced = MakeCheckBox("FORCE NONPASS", "&Force to normal (non-Passive) FTP only",
                                     app.Info("FORCE NONPASS") == "Y");
    QLineEdit* port = Narrow(10, TagBox("FTP PORT", 10));
    // Sets the starting state by hand, as toggled reports later changes only. Unticking disables
    // the port but keeps its stored number.
    port->setEnabled(forced->isChecked());
    connect(forced, &QCheckBox::toggled, this, [this, port](bool ticked) {
        app.SetInfo("FORCE NONPASS", ticked ? "Y" : "N");
        port->setEnabled(ticked);
    });
    return Down({
        MakeNote(
            "Note the FTP Server expects only anonymous FTP logons. However, some company FTP Proxy servers "
            "may need to make use of these settings."),
        forced,
        Labelled({
            {"Force Non-passive &via Port:", port},
            {"&Remote Host Setting:", TagBox("FTP REM HOST", 100)},
            {"Re&mote Port:", RemotePortBox()},
            {"&User Name/ID:", TagBox("FTP USER", 100)},
            {"Passwor&d:", PasswordBox("FTP PSWD", 100)},
        }),
    });
}

Piece INETSETUP::ServerAddress() {
    QLineEdit* address = TagBox("ZEMB SERVER", 100);
    // Runs after TagBox's own connection, which has by then stored the blank text. Blanks alone
    // count as empty too.
    connect(address, &QLineEdit::textEdited, this, [this, address](const QString& text) {
        if (text.trimmed().isEmpty()) {
            address->setText(Installation(app).ServerAddress());
            address->selectAll();  // So that typing on replaces it.
            // Needed because setText does not trigger TagBox's storing.
            app.SetInfo("ZEMB SERVER", address->text());
        }
    });
    return Labelled({{"&ZEMB Address (change not recommended):",
                      WithTip("Do not change unless instructed to do so by ZEMB", address)}});
}

QLineEdit* INETSETUP::TagBox(const QString& tag, int maxLength) {
    const QString stored = app.Info(tag);
    // A stored text beyond the limit raises it, so that showing it does not cut it: 120 characters
    // against a limit of 100 make room for 120.
    QLineEdit* box = MakeTextBox(tag, std::max(maxLength, static_cast<int>(stored.size())));
    box->setText(stored);
    connect(box, &QLineEdit::textEdited, this,
            [this, tag](const QString& text) { app.SetInfo(tag, text.trimmed()); });
    return box;
}

QLineEdit* INETSETUP::PasswordBox(const QString& tag, int maxLength) {
    QLineEdit* box = TagBox(tag, maxLength);
    // Affects the display alone; TagBox still stores the text as typed.
    box->setEchoMode(QLineEdit::Password);
    return box;
}

// Treats the tag as a number both ways: "0021" is stored as "21", and an emptied box as "0". A tag
// that is missing or not a number shows as 0. The validator's limit of six digits keeps the value
// well within an int.
QLineEdit* INETSETUP::RemotePortBox() {
    const QString tag = "FTP REM PORT";
    QLineEdit* box = Narrow(10, MakeTextBox(tag));
    box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), box));
    box->setText(QString::number(app.Info(tag).toInt()));
    connect(box, &QLineEdit::textEdited, this,
            [this, tag](const QString& text) { app.SetInfo(tag, QString::number(text.toInt())); });
    return box;
}

}  // namespace zq
