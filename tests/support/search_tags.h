#pragma once

#include <QString>

namespace zq {

/// The tags of the search window's controls from "ogWhereSearch=3|chkSectText|txtSrchText=rate". A name alone
/// is a ticked box, and "anyStatus" ticks all ten.
[[nodiscard]] QString SearchTags(const QString& settings);

}  // namespace zq
