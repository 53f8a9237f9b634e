#pragma once

#include "ui/widgets/base_form.h"

namespace zq {

class Workspace;

/// How this desktop reaches ZEMB's server, for both programs. Every keystroke is stored at once.
class INETSETUP final : public baseform {
public:
    static constexpr auto kName = "INETSETUP";

    explicit INETSETUP(AppMisc& app);
    explicit INETSETUP(Workspace& workspace);

private:
    Piece ProxySettings();
    Piece FtpSettings();
    Piece ServerAddress();

    /// A box that mirrors a tag of the info file, and is named like it.
    QLineEdit* TagBox(const QString& tag, int maxLength);
    QLineEdit* PasswordBox(const QString& tag, int maxLength);
    QLineEdit* RemotePortBox();
};

}  // namespace zq
