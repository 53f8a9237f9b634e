#pragma once

#include "ui/widgets/form_entry.h"

namespace zq {

/// Replaces the database by that of an archive, and opens it as the program's start does.
class DATABASERESTORE final : public base_form {
public:
    static constexpr auto kName = "DATABASERESTORE";

    explicit DATABASERESTORE(Workspace& workspace);

private:
    void PickArchive();
    void Restore();

    QLineEdit* const txtArchive = MakeInfoBox("txtArchive");
};

}  // namespace zq
