/*
 * Shows sections in a tree view that is filled in one of two ways: from whole versions, which
 * become nodes at once, or from places with a reader, where a branch becomes nodes when it is
 * opened or a section in it is needed. In the second case the branches describe the whole tree,
 * while the map of nodes knows only what has been read, so questions about unread sections are
 * answered from the places. Read turns places into nodes and needs the node above them first, so
 * reading goes from the top down.
 */
#include "ui/widgets/section_tree.h"

#include <QPainter>
#include <QSet>
#include <QStandardItemModel>

#include <algorithm>
#include <tuple>

#include "tariff/section_items.h"
#include "tariff/section_numbers.h"
#include "ui/widgets/command.h"
#include "ui/widgets/controls.h"

namespace zq {

class ocxtree::Node final : public QStandardItem {
public:
    Node(const SectionVersion& shown, const bool& companyNumbers, qint64 arrival)
        : arrival(arrival), companyNumbers(companyNumbers) {
        Set(shown);
    }

    [[nodiscard]] const SectionVersion& Version() const { return version; }
    // The sort key is worked out once here, not at each comparison. A changed number moves the
    // node only at the next sort.
    void Set(const SectionVersion& shown) {
        version = shown;
        sortKey = SectConv2Sort(shown.sect_num);
        emitDataChanged();
    }
    /// The label follows the choice of numbers, which the node does not hold itself.
    void Relabelled() { emitDataChanged(); }

    [[nodiscard]] QVariant data(int role) const override {
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? SectionLabel(version, companyNumbers)
                                                                  : QStandardItem::data(role);
    }
    // Arrival breaks ties between equal keys. The cast holds because only Nodes are put into this
    // model.
    bool operator<(const QStandardItem& other) const override {
        const auto& node = static_cast<const Node&>(other);
        return std::tie(sortKey, arrival) < std::tie(node.sortKey, node.arrival);
    }

private:
    SectionVersion version;
    QString sortKey;
    qint64 arrival;
    // Refers to the tree's own flag, so one change there reaches every node, and Relabelled only
    // has to announce it.
    const bool& companyNumbers;
};

// The arrows of branches not yet read, and their reading when the view opens one. The view fetches only where
// it lays out, so the tree also reads a branch when the view says that it was opened.
class ocxtree::Model final : public QStandardItemModel {
public:
    explicit Model(ocxtree& tree) : QStandardItemModel(0, 1, &tree), tree(tree) {}

    // A branch with places but no nodes yet claims to have children, so that the view draws an
    // arrow to open it by.
    [[nodiscard]] bool hasChildren(const QModelIndex& parent) const override {
        return QStandardItemModel::hasChildren(parent) || tree.Unread(parent);
    }
    [[nodiscard]] bool canFetchMore(const QModelIndex& parent) const override { return tree.Unread(parent); }
    void fetchMore(const QModelIndex& parent) override { tree.ReadOpened(parent); }

private:
    ocxtree& tree;
};

ocxtree::ocxtree(const QString& name) : items(new Model(*this)) {
    setObjectName(name);
    Made(this);
    setModel(items);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setEditTriggers(NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &ocxtree::CurrentSectionChanged);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (Unread(index)) {
            ReadOpened(index);
        }
    });
    // ReadOpened turns away a branch listed as refused, so closing it is what allows a failed read
    // to be tried again.
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (const Node* node = NodeAt(index)) {
            refused.remove(node->Version().sect_id);
        }
    });
}

// The arrow is dark, and would vanish on the colour of the selection.
void ocxtree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    painter->fillRect(rect, palette().base());
    QTreeView::drawBranches(painter, rect, index);
}

// Append looks for the parent among the nodes made so far, so a version that comes before its
// parent lands at the top level and stays there.
void ocxtree::Load(const std::vector<ApprovedRow>& versions) {
    Clear();
    for (const ApprovedRow& version : versions) {
        Append(version);
    }
    Sort();
    SelectFirst();
}

// Sorts the places into branches, then reads the top one. Where a section has several places, the
// first in the list decides where its subsections hang.
void ocxtree::Load(const std::vector<SectionPlace>& places, Branches reader) {
    Clear();
    source = std::move(reader);
    QHash<int, const SectionPlace*> first;
    for (const SectionPlace& place : places) {
        if (!first.contains(place.sect_id)) {
            first.insert(place.sect_id, &place);
        }
    }
    // A section hangs below its parent's first node, as the versions' parents have it. A parent without a
    // place puts it at the top, and so does a circle of parents, which a damaged table may hold, where it is
    // found.
    QHash<int, int> above;
    QHash<int, bool> settled;
    for (const SectionPlace& place : places) {
        const int section = place.sect_id;
        std::vector<int> path;
        QSet<int> onPath;
        for (int at = section; at != kTop && !settled.contains(at);) {
            const int parent = first.value(at)->parent_id;
            int branch = first.contains(parent) ? parent : kTop;
            // With 1 below 2 and 2 below 1, the walk from 1 puts 1 in branch 2, then meets 1 on
            // its path again and puts 2 at the top. A section that is its own parent needs the
            // second test, since it joins the path only afterwards.
            if (onPath.contains(branch) || branch == at) {
                branch = kTop;
            }
            above.insert(at, branch);
            path.push_back(at);
            onPath.insert(at);
            at = branch;
        }
        for (const int each : path) {
            settled.insert(each, true);
        }
    }
    for (const SectionPlace& place : places) {
        // Further places of a section follow their own parent, or go to the top if that has no
        // place, without changing the section's branch.
        const bool isFirst = first.value(place.sect_id) == &place;
        const int branch =
            isFirst ? above.value(place.sect_id) : (first.contains(place.parent_id) ? place.parent_id : kTop);
        branches[branch].places.push_back(place);
        if (isFirst) {
            branchOfSection.insert(place.sect_id, branch);
        }
    }
    branches[kTop];
    Read(kTop);
    SelectFirst();
}

void ocxtree::Clear() {
    // Cleared first, so that the removal of the rows has no current node to replace.
    selectionModel()->clear();
    nodes.clear();
    items->setRowCount(0);
    source.reset();
    branches.clear();
    branchOfSection.clear();
    refused.clear();
}

bool ocxtree::Unread(const QModelIndex& index) const {
    if (!source || !index.isValid()) {
        return false;
    }
    const Node* node = NodeAt(index);
    const int section = node->Version().sect_id;
    const auto branch = branches.constFind(section);
    // Only the section's first node carries the branch. A node for a second version gets no arrow,
    // and neither does a section with nothing below it.
    return branch != branches.cend() && !branch->read && !branch->places.empty() &&
           nodes.value(section) == node;
}

// Fetches the versions at the branch's places, drops places whose version is gone, then appends
// and sorts the nodes. While the node above is not made, the branch stays unread.
void ocxtree::Read(int branch, const QHash<RecNo, const ApprovedRow*>& known) {
    Branch& wanted = branches[branch];
    if (wanted.read || !source) {
        return;
    }
    QStandardItem* parent = branch == kTop ? items->invisibleRootItem() : nodes.value(branch);
    if (!parent) {
        return;
    }
    QHash<RecNo, int> missing;
    std::set<int> parents;
    for (int index = 0; index < std::ssize(wanted.places); ++index) {
        missing.insert(wanted.places[index].recno, index);
        // The stored parent is asked for, not the branch: a section whose parent 7 has no place
        // stands in the top branch, but is still stored below 7.
        parents.insert(wanted.places[index].parent_id);
    }
    std::vector<ApprovedRow> found;
    const auto take = [&](const ApprovedRow& version) {
        if (missing.remove(version.recno) > 0) {
            found.push_back(version);
        }
    };
    if (!known.isEmpty()) {
        for (const SectionPlace& place : wanted.places) {
            if (const ApprovedRow* version = known.value(place.recno)) {
                take(*version);
            }
        }
    } else if (!wanted.places.empty()) {
        std::ranges::for_each(source->below(parents), take);
    }
    // A colleague may have changed a version since its place was read; the tree shows what it read, as far
    // as the version is still stored.
    if (!missing.isEmpty()) {
        std::ranges::for_each(source->stored([&] {
            const QList<RecNo> versions = missing.keys();
            return std::vector<RecNo>(versions.begin(), versions.end());
        }()),
                              take);
    }
    if (!missing.isEmpty()) {
        // Places without a version go, so that counts taken from the places agree with the nodes.
        std::erase_if(wanted.places,
                      [&](const SectionPlace& place) { return missing.contains(place.recno); });
    }
    // Rows looked up singly stand behind the others until now. Arrival numbers are given in this
    // order, so the path decides between equal sort keys.
    std::ranges::stable_sort(found, {}, &ApprovedRow::tree_str);
    QList<QStandardItem*> made;
    for (const ApprovedRow& version : found) {
        auto* node = new Node(version, companyNumbers, arrivals++);
        made.push_back(node);
        // A second version of the section in force elsewhere, which a damaged table may hold, gets a node
        // of its own; the subsections, levels and counts go with the node at the section's first place,
        // whichever branch is read first.
        if (!nodes.contains(version.sect_id) && BranchOf(version.sect_id) == branch) {
            nodes.insert(version.sect_id, node);
        }
    }
    // Set before the rows go in, since the view reacts to them and Unread must by then say no. If
    // the reader throws, this line is not reached and the branch can be read again.
    wanted.read = true;
    parent->appendRows(made);
    parent->sortChildren(0);
}

void ocxtree::ReadOpened(const QModelIndex& index) {
    const QPersistentModelIndex opened(index);
    const Node* node = opened.isValid() ? NodeAt(opened) : nullptr;
    // The view may ask twice for one opening, also while the message of a failure waits for the user in an
    // event loop of its own: a failure is told once, and tried again at the next opening.
    if (!node || refused.contains(node->Version().sect_id)) {
        return;
    }
    const int section = node->Version().sect_id;
    // Entered before reading, so that a second request arriving meanwhile returns above. Only a
    // read that comes through takes it out again; an exception skips the removal and leaves the
    // branch refused.
    refused.insert(section);
    RunCommand(this, "Show Subsections", [&] {
        Read(section);
        refused.remove(section);
    });
}

// Gives the top for an unknown section too, so a caller that must tell the two apart looks in
// branchOfSection first.
int ocxtree::BranchOf(int section) const {
    return branchOfSection.value(section, kTop);
}

// Collects the branches from the section upwards and reads them in reverse. For section 9 in
// branch 4, itself in branch 2 at the top, the path is 4, 2 and the reads are top, 2, 4.
void ocxtree::Reach(int section) {
    if (!source || nodes.contains(section) || !branchOfSection.contains(section)) {
        return;
    }
    std::vector<int> path;
    for (int branch = BranchOf(section); branch != kTop; branch = BranchOf(branch)) {
        path.push_back(branch);
        if (std::ssize(path) > branchOfSection.size()) {
            return;
        }
    }
    Read(kTop);
    for (auto branch = path.rbegin(); branch != path.rend(); ++branch) {
        Read(*branch);
    }
}

void ocxtree::ReadAll() {
    if (!source) {
        return;
    }
    if (std::ranges::none_of(branches,
                             [](const Branch& branch) { return !branch.read && !branch.places.empty(); })) {
        return;
    }
    const std::vector<ApprovedRow> outline = source->all();
    QHash<RecNo, const ApprovedRow*> known;
    for (const ApprovedRow& version : outline) {
        known.insert(version.recno, &version);
    }
    // Top down, since a branch hangs below a node of the one above.
    std::vector<int> pending{kTop};
    while (!pending.empty()) {
        const int branch = pending.back();
        pending.pop_back();
        Read(branch, known);
        for (const SectionPlace& place : branches.value(branch).places) {
            // A section is followed only from the branch of its first place, so a second version
            // of it does not queue its branch again.
            if (branches.contains(place.sect_id) && BranchOf(place.sect_id) == branch) {
                pending.push_back(place.sect_id);
            }
        }
    }
}

// The places of a section and of all below it go with its node, wherever they stand: a damaged table may
// hold a second version of one of them in another branch.
QSet<int> ocxtree::Forget(int section) {
    QSet<int> gone{section};
    // Without places only the section itself is named; its descendants go in Remove, with the row
    // they hang below.
    if (!source) {
        return gone;
    }
    std::vector<int> pending{section};
    while (!pending.empty()) {
        const int above = pending.back();
        pending.pop_back();
        for (const SectionPlace& place : branches.value(above).places) {
            // Only a section whose first place is in this branch brings its own branch along. The
            // set also keeps a circle from being walked forever.
            if (BranchOf(place.sect_id) == above && !gone.contains(place.sect_id)) {
                gone.insert(place.sect_id);
                pending.push_back(place.sect_id);
            }
        }
    }
    for (const int each : gone) {
        branches.remove(each);
        branchOfSection.remove(each);
    }
    for (Branch& branch : branches) {
        std::erase_if(branch.places, [&](const SectionPlace& place) { return gone.contains(place.sect_id); });
    }
    return gone;
}

// Adds at the end of the siblings; a later sort moves the node. The map keeps the first node of a
// section, so a further version does not take over its subsections.
ocxtree::Node* ocxtree::Append(const SectionVersion& version) {
    auto* node = new Node(version, companyNumbers, arrivals++);
    QStandardItem* parent = nodes.value(version.parent_id);
    (parent ? parent : items->invisibleRootItem())->appendRow(node);
    if (!nodes.contains(version.sect_id)) {
        nodes.insert(version.sect_id, node);
    }
    return node;
}

void ocxtree::AddSectID(const SectionVersion& version, Emphasis emphasis) {
    Node* node = nullptr;
    if (source) {
        // The branch is read first, so that a version already stored there gets no second node.
        const int branch = branchOfSection.contains(version.parent_id) ? version.parent_id : kTop;
        Reach(version.parent_id);
        Read(branch);
        for (Node* shown : NodesIn(branch)) {
            if (shown->Version().recno == version.recno && shown->Version().sect_id == version.sect_id) {
                shown->Set(version);
                node = shown;
            }
        }
        if (!node) {
            SectionPlace place;
            place.recno = version.recno;
            place.sect_id = version.sect_id;
            place.parent_id = version.parent_id;
            // The branch counts as read by now, so Read will not make this node and Append does.
            // The place is still recorded, since counts and removal go by the places.
            branches[branch].places.push_back(place);
            if (!branchOfSection.contains(version.sect_id)) {
                branchOfSection.insert(version.sect_id, branch);
            }
        }
    }
    if (!node) {
        node = Append(version);
    }
    if (emphasis == Emphasis::Strong) {
        QFont bold = font();
        bold.setBold(true);
        node->setFont(bold);
    } else if (emphasis == Emphasis::Faint) {
        node->setForeground(QColor(192, 192, 192));
    }
    expand(node->index().parent());
}

void ocxtree::Remove(int section) {
    const QSet<int> gone = Forget(section);
    // Every node of those sections goes, also that of a second version in force, which a damaged table may
    // hold.
    std::vector<QPersistentModelIndex> shown;
    for (const Node* node : NodesBelow()) {
        if (gone.contains(node->Version().sect_id)) {
            // The index is persistent because each removal shifts the rows behind it.
            shown.emplace_back(node->index());
        }
    }
    for (const QPersistentModelIndex& index : shown) {
        if (!index.isValid()) {
            continue;  // It went with a node above it.
        }
        for (const Node* descendant : NodesBelow(index)) {
            // The map entry goes only if it is this very node; the section's first node may stand
            // elsewhere and stay.
            if (nodes.value(descendant->Version().sect_id) == descendant) {
                nodes.remove(descendant->Version().sect_id);
            }
        }
        items->removeRow(index.row(), index.parent());
    }
    for (const int each : gone) {
        nodes.remove(each);
    }
}

void ocxtree::Sort() {
    items->sort(0);
}

void ocxtree::RefreshText(const std::vector<ApprovedRow>& stored) {
    for (const ApprovedRow& version : stored) {
        // A row counts only if the section's first node shows that very version; another version
        // of the section changes nothing.
        if (Node* node = nodes.value(version.sect_id); node && node->Version().recno == version.recno) {
            node->Set(version);
        }
    }
    Sort();
}

// A query by parent comes first. Nodes whose version it did not return, for instance because that
// now has another parent, are looked up by record. RefreshText ignores rows without a node, so
// unread branches stay unread.
void ocxtree::RefreshShown() {
    if (!source) {
        return;
    }
    std::set<int> parents;
    for (const Branch& branch : branches) {
        if (branch.read) {
            for (const SectionPlace& place : branch.places) {
                parents.insert(place.parent_id);
            }
        }
    }
    std::vector<ApprovedRow> stored = source->below(parents);
    QSet<RecNo> found;
    for (const ApprovedRow& version : stored) {
        found.insert(version.recno);
    }
    std::vector<RecNo> others;
    for (const Node* node : NodesBelow()) {
        if (!found.contains(node->Version().recno)) {
            others.push_back(node->Version().recno);
        }
    }
    std::ranges::move(source->stored(others), std::back_inserter(stored));
    RefreshText(stored);
}

// The sort key comes from the section number alone, so the order stands and no sort is needed.
void ocxtree::ShowCompanyNumbers(bool show) {
    companyNumbers = show;
    for (Node* node : NodesBelow()) {
        node->Relabelled();
    }
}

void ocxtree::Select(int section) {
    const auto select = [&] {
        Reach(section);
        if (const Node* node = nodes.value(section)) {
            Show(node->index());
        }
    };
    // Only a section without a node needs reads, so only then is the selection wrapped. Show runs
    // inside the wrapper too, and with it whatever is directly connected to CurrentSectionChanged.
    source && source->consistently && !nodes.contains(section) ? source->consistently(select) : select();
}

void ocxtree::SelectFirst() {
    Show(items->index(0, 0));
}

// All branches are read first, because only nodes have a label to compare. The first match in
// display order wins.
bool ocxtree::GoToSectionBySectNum(const QString& number) {
    ReadAll();
    const QString wanted = WithFinalDot(number);
    for (const Node* node : NodesBelow()) {
        if (node->text().startsWith(wanted)) {
            Show(node->index());
            return true;
        }
    }
    return false;
}

void ocxtree::Show(const QModelIndex& index) {
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // This also opens the closed branches above the node.
    scrollTo(index);
}

std::optional<SectionVersion> ocxtree::Current() const {
    const Node* node = NodeAt(currentIndex());
    return node ? std::optional(node->Version()) : std::nullopt;
}

std::vector<int> ocxtree::SelectedSections() const {
    std::vector<int> sections;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        sections.push_back(NodeAt(index)->Version().sect_id);
    }
    return sections;
}

void ocxtree::SetSelectedSections(const std::vector<int>& sections) {
    for (const int section : sections) {
        Reach(section);
    }
    QItemSelection selection;
    for (const int section : sections) {
        if (const Node* node = nodes.value(section)) {
            selection.select(node->index(), node->index());
            for (const QStandardItem* above = node->parent(); above; above = above->parent()) {
                expand(above->index());
            }
        }
    }
    // Leaves the current node as it is, so CurrentSectionChanged is not sent.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Answers from the branches while the node is not made. A section put at the top for want of its
// parent gives 0 either way, whatever parent its version names.
int ocxtree::ParentOf(int section) const {
    if (source && !nodes.contains(section)) {
        return BranchOf(section) == kTop ? 0 : BranchOf(section);
    }
    const Node* node = nodes.value(section);
    return node && node->parent() ? node->Version().parent_id : 0;
}

// For section 9 in branch 4, in branch 2 at the top, the count goes 1, 2, 3, and walking up the
// nodes gives the same. The bound ends the loop if branches form a circle.
int ocxtree::LevelOf(int section) const {
    if (source && !nodes.contains(section)) {
        if (!branchOfSection.contains(section)) {
            return 0;
        }
        int level = 1;
        for (int branch = BranchOf(section); branch != kTop && level <= branchOfSection.size();
             branch = BranchOf(branch)) {
            ++level;
        }
        return level;
    }
    int level = 0;
    for (const QStandardItem* node = nodes.value(section); node; node = node->parent()) {
        ++level;
    }
    return level;
}

int ocxtree::DescendantCount(int section) const {
    if (source) {
        // Counted from the places, since most branches have no nodes yet.
        if (!branchOfSection.contains(section)) {
            return 0;
        }
        // Each place counts, also that of a second version, but only first places are followed
        // down. With 4 and 5 below 2, and 9 below 4, section 2 gives 2 + 1 = 3.
        int count = 0;
        std::vector<int> pending{section};
        QSet<int> seen{section};
        while (!pending.empty()) {
            const int above = pending.back();
            pending.pop_back();
            for (const SectionPlace& place : branches.value(above).places) {
                ++count;
                if (BranchOf(place.sect_id) == above && !seen.contains(place.sect_id)) {
                    seen.insert(place.sect_id);
                    pending.push_back(place.sect_id);
                }
            }
        }
        return count;
    }
    const Node* node = nodes.value(section);
    return node ? static_cast<int>(NodesBelow(node->index()).size()) : 0;
}

std::vector<int> ocxtree::WithLaterSiblings(int section) const {
    std::vector<int> sections;
    // Past the last row the sibling's index is invalid and NodeAt gives null, which ends the loop.
    // A section without a node, also one not yet read, gives an empty list.
    for (const Node* node = nodes.value(section); node;
         node = NodeAt(node->index().siblingAtRow(node->row() + 1))) {
        sections.push_back(node->Version().sect_id);
    }
    return sections;
}

std::vector<ocxtree::Node*> ocxtree::NodesIn(int branch) const {
    const QStandardItem* parent = branch == kTop ? items->invisibleRootItem() : nodes.value(branch);
    std::vector<Node*> found;
    for (int row = 0; parent && row < parent->rowCount(); ++row) {
        found.push_back(static_cast<Node*>(parent->child(row)));
    }
    return found;
}

ocxtree::Node* ocxtree::NodeAt(const QModelIndex& index) const {
    return static_cast<Node*>(items->itemFromIndex(index));
}

// Each node comes before those below it. Only nodes already made are found; walking the rows does
// not read a branch.
std::vector<ocxtree::Node*> ocxtree::NodesBelow(const QModelIndex& parent) const {
    std::vector<Node*> found;
    for (int row = 0; row < items->rowCount(parent); ++row) {
        const QModelIndex child = items->index(row, 0, parent);
        found.push_back(NodeAt(child));
        std::ranges::copy(NodesBelow(child), std::back_inserter(found));
    }
    return found;
}

}  // namespace zq
