#pragma once

#include "maintenance/operations.h"
#include "ui/widgets/form_entry.h"

namespace zq {

/// Makes an archive of the database.
class DATABASEBACKUP final : public base_form {
public:
    static constexpr auto kName = "DATABASEBACKUP";

    explicit DATABASEBACKUP(Workspace& workspace);

private:
    void BackUp();
};

/// That dialog, as the upgrade opens it before it deletes all tariffs.
[[nodiscard]] BackupOffer BackupDialogOffer(Workspace& workspace);

}  // namespace zq
