#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

namespace zq {

struct StructureRow : SectionVersion {
    bool in_filing = false;
};

/// The sections of a filing and those of their ancestors in force today that it lacks, parents first.
[[nodiscard]] std::vector<StructureRow> FilingStructure(Desktop& desktop, FilingKey filing);

}  // namespace zq
