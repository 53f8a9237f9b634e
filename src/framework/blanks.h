#pragma once

#include <QString>

namespace zq {

/// For texts whose leading blanks count.
[[nodiscard]] inline QString WithoutTrailingBlanks(QString text) {
    while (text.endsWith(' ')) {
        text.chop(1);
    }
    return text;
}

}  // namespace zq
