#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace zq {

/// What becomes of an open window when its key is asked for again.
enum class Instance {
    Single,    ///< It comes to the front unchanged.
    Replace,   ///< It closes, and a new one opens.
    Reuse,     ///< It comes to the front if it `Shows` what is asked for; otherwise another one opens.
    AlwaysNew  ///< Another one opens.
};

enum class Modality { Modeless, Modal, ModalWithoutToolbar };

struct DispatchRule {
    std::string_view key;
    Instance instance;
    Modality modality;
};

inline constexpr auto kDispatchTable = [] {
    using enum Instance;
    using enum Modality;
    return std::to_array<DispatchRule>({
        {"DISPVERINFO", Single, ModalWithoutToolbar},
        {"INETSETUP", Single, ModalWithoutToolbar},
        {"DELTARIFF", Single, ModalWithoutToolbar},
        {"SRCHEXPORT", Single, ModalWithoutToolbar},
        {"GENOPTIONS", Single, ModalWithoutToolbar},
        {"EXPORTEFFTARIFF", Single, ModalWithoutToolbar},
        {"IMPORTTARIFF", Single, ModalWithoutToolbar},
        {"DATABASEBACKUP", Single, ModalWithoutToolbar},
        {"DATABASERESTORE", Single, ModalWithoutToolbar},
        {"WORDIMPORT", Single, ModalWithoutToolbar},
        {"NEWTARIFF", Single, ModalWithoutToolbar},
        {"POPREVIEWPACKAGE", Single, ModalWithoutToolbar},
        {"POPNEWSECTNUM", Replace, ModalWithoutToolbar},
        {"POPJUMP2SECTION", Replace, ModalWithoutToolbar},
        {"POPBUMPSECTNUM", Replace, ModalWithoutToolbar},
        {"POPSETEFFDATE", Replace, ModalWithoutToolbar},
        {"POPSETNONBASEEFFDATE", Replace, ModalWithoutToolbar},
        {"POPCOPYREV", Replace, ModalWithoutToolbar},
        {"POPPASTESECTIONS", Replace, ModalWithoutToolbar},
        {"REVISIONS", Reuse, Modeless},
        {"CONTENTS", Reuse, Modeless},
        {"MAKEREPORTDB", Single, Modal},
        {"NEWREVISION", Reuse, ModalWithoutToolbar},
        {"ZQSEARCH", Replace, Modeless},
        {"EDSECTION", Reuse, Modeless},
        {"SECTCOMP", AlwaysNew, Modeless},
        {"NAESBGEN", AlwaysNew, Modal},
        {"SECTNAME", Replace, Modal},
        {"SELECTREVISION", Replace, Modal},
        {"SELECTREVSECTS", Replace, Modal},
        {"NEWATTACH", Replace, Modal},
        {"SENDDB", Replace, Modal},
        {"PRINTTARIFF", Replace, Modeless},
    });
}();

/// A key that the table lacks does not compile.
consteval DispatchRule RuleFor(std::string_view key) {
    return *std::ranges::find(kDispatchTable, key, &DispatchRule::key);
}

}  // namespace zq
