/*
 * Makes a pair of options about a tariff's history and reads the choice back, with no choice kept
 * apart from either answer.
 */
#include "ui/widgets/tariff_history_group.h"

#include <QAbstractButton>

namespace zq {
namespace {

// The values double as the group's own: 0 means that no option is chosen, and 1 and 2 number the
// options in the order of their captions.
enum History { kNotSaid, kFiledBefore, kNeverFiled };

}  // namespace

OptionGroup* MakeTariffHistoryGroup() {
    auto* group = new OptionGroup("ogPrevTariff", {"Tariff has previously been on file at ZEMB",
                                                   "New Tariff not previously filed with ZEMB"});
    group->SetValue(kNotSaid);
    group->Option(kFiledBefore)
        ->setToolTip(
            "Select this item if the tariff planned to be entered has been previously filed with ZEMB");
    group->Option(kNeverFiled)
        ->setToolTip(
            "Select this item if ZEMB has not previously received (e.g. paper filing or Prant filing) the Tariff "
            "planned to be entered");
    return group;
}

std::optional<bool> FiledBefore(const OptionGroup& group) {
    return group.Value() == kNotSaid ? std::nullopt : std::optional(group.Value() == kFiledBefore);
}

}  // namespace zq
