#pragma once

#include "ui/widgets/form_entry.h"

namespace zq {

/// Copies the database for reporting tools.
class MAKEREPORTDB final : public form_entry {
public:
    static constexpr auto kName = "MAKEREPORTDB";

    explicit MAKEREPORTDB(Workspace& workspace);

private:
    bool Init() override;
    void PickFolder();

    QLineEdit* const txtDir = MakeInfoBox("txtDir");
};

}  // namespace zq
