/*
 * Splits the settings at each bar and adds them one by one to a single tag string.
 */
#include "support/search_tags.h"

#include "framework/tags.h"
#include "search/search_options.h"

namespace zq {

QString SearchTags(const QString& settings) {
    QString tags;
    for (const QString& setting : settings.split('|')) {
        if (setting == "anyStatus") {
            for (const StatusBox& box : StatusBoxes()) {
                tags = TagAdd(box.name, "1", tags);
            }
        } else {
            // The value is all that follows the first equals sign: "a=b=c" gives `a` the value
            // "b=c".
            tags = TagAdd(setting.section('=', 0, 0), setting.contains('=') ? setting.section('=', 1) : "1",
                          tags);
        }
    }
    return tags;
}

}  // namespace zq
