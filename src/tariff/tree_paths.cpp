#include "tariff/tree_paths.h"

#include "tariff/records.h"

namespace zq {
namespace {

struct ParentLink : Row {
    int sect_id = 0;
    int parent_id = 0;

    ZQ_FIELDS(sect_id, parent_id);
};

/// As the index of paths has it: the root once.
QString WithSingleRoot(QString path) {
    return path.replace(PathStep(0) + PathStep(0), PathStep(0));
}

// The same expression as in the index, resources/schema.sql, so that the database can use it.
constexpr auto kPathsFrom =
    "replace(tree_str, '00000\\00000\\', '00000\\') >= ? AND "
    "replace(tree_str, '00000\\00000\\', '00000\\') < ?";
/// Paths that are not empty and sort before the root, and those that sort after all that begin with it.
constexpr auto kPathsBelow =
    "replace(tree_str, '00000\\00000\\', '00000\\') > '' AND "
    "replace(tree_str, '00000\\00000\\', '00000\\') < ?";
constexpr auto kPathsFromOn = "replace(tree_str, '00000\\00000\\', '00000\\') >= ?";

bool HasRootlessPaths(Container& database, TariffKey tariff) {
    const QString root = PathStep(0);
    return database.Exists(ApprovedRow::kTable, Of(tariff).And(kPathsBelow, root)) ||
           database.Exists(ApprovedRow::kTable, Of(tariff).And(kPathsFromOn, root.chopped(1) + ']'));
}

}  // namespace

QString PathStep(int sectionId) {
    return QString::number(sectionId).rightJustified(5, '0') + '\\';
}

bool PathContains(const QString& path, int sectionId) {
    return sectionId > 0 && path.contains(PathStep(sectionId));
}

Where InSubtree(SectionKey section) {
    // The title page has no path, and the root is in every path without being a section.
    return Of(section.tariff)
        .And("(sect_id = ? OR (? > 0 AND instr(tree_str, ?) > 0))", section.sect_id, section.sect_id,
             PathStep(section.sect_id));
}

Where SubtreeRows(Container& database, SectionKey section) {
    std::vector<RecNo> rows;
    QStringList paths;
    // The whole rows, which the index of the section finds at once and the change needs anyway: for their
    // paths alone the database would rather scan the index of paths.
    for (const ApprovedRow& own : database.Select<ApprovedRow>(Of(section))) {
        rows.push_back(own.recno);
        if (const QString path = WithSingleRoot(own.tree_str); !path.isEmpty() && !paths.contains(path)) {
            paths << path;
        }
    }
    // Only a search of every path finds the descendants of a section whose own rows are gone or whose path is
    // amiss, and those whose paths do not begin at the root: such a path lists the ancestors from the nearest
    // one whose row was found when it was written, so it may begin inside the section's own. They sort before
    // or after those that begin at the root, so two seeks of the index tell whether the tariff has any.
    if (paths.isEmpty() || HasRootlessPaths(database, section.tariff)) {
        return InSubtree(section);
    }
    for (const QString& path : paths) {
        if (!path.endsWith(PathStep(section.sect_id)) || section.sect_id <= 0) {
            return InSubtree(section);
        }
        // Ids are digits and every step ends in a backslash, which the closing bracket follows.
        const QString end = path.chopped(1) + ']';
        for (const RecNo row :
             database.RecNos(ApprovedRow::kTable, Of(section.tariff).And(kPathsFrom, path, end))) {
            rows.push_back(row);
        }
    }
    std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return Where::In("recno", rows);
}

int PathLevel(const QString& path) {
    return static_cast<int>(path.count('\\') - path.count(PathStep(0)));
}

ParentLinks ReadParentLinks(Container& database, TariffKey tariff) {
    ParentLinks parents;
    database.ForEach<ParentLink>(
        Of(tariff),
        [&](const ParentLink& link) {
            if (!parents.contains(link.sect_id)) {
                parents.insert(link.sect_id, link.parent_id);
            }
        },
        ApprovedRow::kTable);
    return parents;
}

QString GetParentStr(const ParentLinks& parents, int sectionId) {
    QString path;
    // The count ends the walk should damaged data hold a cycle.
    for (qsizetype steps = 0; sectionId != 0 && parents.contains(sectionId) && steps < parents.size();
         ++steps) {
        sectionId = parents.value(sectionId);
        path.prepend(PathStep(sectionId));
    }
    return path.isEmpty() ? PathStep(0) : path;
}

QString WholePath(const ParentLinks& parents, int sectionId) {
    return GetParentStr(parents, sectionId) + PathStep(sectionId);
}

QString NewSectionPath(const ParentLinks& parents, int parentId, int sectionId) {
    return WholePath(parents, parentId) + PathStep(sectionId);
}

}  // namespace zq
