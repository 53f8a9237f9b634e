#pragma once

#include <QDate>

#include <map>
#include <optional>
#include <vector>

namespace zq {

/// Which version of each section is in force on which day, worked out from what ZEMB has decided, in the
/// order of its decisions: a model of the dating rules to hold the ledger to, written apart from it. Where a
/// version is taken out, it plays the decisions so far once more without that acceptance to find who holds
/// its days.
class DatingModel {
public:
    /// A section and the section above it, 0 at the top.
    void Place(int section, int parent);
    /// A filing's version of the section is accepted from a day. Accepted again for the same day it changes
    /// nothing; for another day it is taken out and accepted anew.
    void Accept(int section, int filing, QDate from, int priority);
    /// The filing's version of the section is taken out, if it was in.
    void TakeOut(int section, int filing);
    /// Nothing of the section and of what stands below it is in force from the day on; section 0 stands for
    /// the whole tariff.
    void End(int section, QDate day);

    /// The filing of each section's version in force on the day, of the sections whose ancestors all stand.
    [[nodiscard]] std::map<int, int> InForce(QDate day) const;

    /// A version's days: from its first day (the first of all days when empty) up to the day before `to`,
    /// without end when `to` is empty.
    struct Version {
        int filing = 0;
        QDate from;
        std::optional<QDate> to;
        int priority = 0;
    };
    /// A decision on a section: an acceptance, or a taking out when `out`.
    struct Decision {
        int filing = 0;
        bool out = false;
        QDate from;
        int priority = 0;
    };

private:
    /// The filing whose version holds the day, whatever stands above the section.
    [[nodiscard]] std::optional<int> Holder(int section, QDate day) const;
    [[nodiscard]] bool Stands(int section, QDate day) const;

    std::map<int, std::vector<Decision>> decisions;  ///< By section, in order.
    mutable std::map<int, std::vector<Version>> played;
    std::map<int, int> parents;
    std::map<int, QDate> ends;
};

}  // namespace zq
