#pragma once

#include <QHash>
#include <QSet>
#include <QTreeView>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "tariff/in_force.h"
#include "tariff/records.h"

class QStandardItemModel;

namespace zq {

/// The sections of a tariff as a tree, each node showing one version by its number and title.
/// Sections are named by their ids.
class ocxtree final : public QTreeView {
    Q_OBJECT

public:
    enum class Emphasis { None, Strong, Faint };

    /// Where a tree that reads its branches as they are opened finds them.
    struct Branches {
        /// The versions below these sections, 0 for the top level, in path order. Those of other sections are
        /// passed over.
        std::function<std::vector<ApprovedRow>(const std::set<int>& parents)> below;
        /// The whole outline, for what must see every node.
        std::function<std::vector<ApprovedRow>()> all;
        /// These stored versions, whatever has become of them since the places were read.
        std::function<std::vector<ApprovedRow>(const std::vector<RecNo>& versions)> stored;
        /// Runs the reads of a selection, the branch's and those that the new current node sets off, on one
        /// state of the database.
        std::function<void(const std::function<void()>& reads)> consistently;
    };

    explicit ocxtree(const QString& name);

    /// Shows the versions, given parents first, sorted and collapsed, with the first one current.
    void Load(const std::vector<ApprovedRow>& versions);
    /// The same for the versions at these places, of which only the top level is read now, and each branch
    /// when it is first opened or shown. A large tariff then opens in the pages of its places, not of its
    /// whole outline.
    void Load(const std::vector<SectionPlace>& places, Branches branches);
    void Clear();
    /// Adds the last child of the version's parent, which it expands, or a top-level node if there is no
    /// such.
    void AddSectID(const SectionVersion& version, Emphasis emphasis = Emphasis::None);
    /// Removes a section with its descendants.
    void Remove(int section);
    /// Orders all siblings by number.
    void Sort();

    /// Relabels the nodes whose stored rows are among these, and sorts.
    void RefreshText(const std::vector<ApprovedRow>& stored);
    /// The same with the nodes' own rows as they are stored now, where the tree reads its branches as they
    /// are opened: those not yet opened are read as they are when they are.
    void RefreshShown();
    void ShowCompanyNumbers(bool show);

    /// Makes a node current and scrolls it into view.
    void Select(int section);
    void SelectFirst();
    /// The same for the first node whose text begins with the number; false when there is none.
    bool GoToSectionBySectNum(const QString& number);

    /// The version that the current node shows.
    [[nodiscard]] std::optional<SectionVersion> Current() const;
    /// Where several can be selected.
    [[nodiscard]] std::vector<int> SelectedSections() const;
    /// Selects just those of the sections that have a node, and opens the branches they are in.
    void SetSelectedSections(const std::vector<int>& sections);

    /// The section above; 0 at the top level.
    [[nodiscard]] int ParentOf(int section) const;
    /// 1 at the top level; 0 without a node.
    [[nodiscard]] int LevelOf(int section) const;
    [[nodiscard]] int DescendantCount(int section) const;
    /// The section and its siblings below it.
    [[nodiscard]] std::vector<int> WithLaterSiblings(int section) const;

Q_SIGNALS:
    /// Another node, or none, has become current.
    void CurrentSectionChanged();

private:
    class Node;
    class Model;

    /// The places below the first node of a section, or at the top, and whether their nodes are made yet.
    struct Branch {
        std::vector<SectionPlace> places;
        bool read = false;
    };
    static constexpr int kTop = -1;

    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

    [[nodiscard]] bool Unread(const QModelIndex& index) const;
    /// Makes the nodes of a branch, from these versions where they have them and from the database otherwise.
    void Read(int branch, const QHash<RecNo, const ApprovedRow*>& known = {});
    /// The user opened a branch: a failure to read it is told, and leaves it to be read at the next opening.
    void ReadOpened(const QModelIndex& index);
    /// Makes the nodes down to the section's, where the tree reads its branches as they are opened.
    void Reach(int section);
    void ReadAll();
    /// The branch in which the section's first place stands.
    [[nodiscard]] int BranchOf(int section) const;
    /// Returns the sections whose places went: this one and those below it.
    QSet<int> Forget(int section);

    Node* Append(const SectionVersion& version);
    [[nodiscard]] Node* NodeAt(const QModelIndex& index) const;
    /// The nodes that a branch has made, in display order.
    [[nodiscard]] std::vector<Node*> NodesIn(int branch) const;
    /// What lies below an index, in display order.
    [[nodiscard]] std::vector<Node*> NodesBelow(const QModelIndex& parent = {}) const;
    void Show(const QModelIndex& index);

    QStandardItemModel* const items;
    QHash<int, Node*> nodes;  ///< The first node of each section.
    bool companyNumbers = false;
    /// Among equal numbers, nodes stay in the order in which they came.
    qint64 arrivals = 0;
    /// Where the branches are read as they are opened; empty where every node is made at once.
    std::optional<Branches> source;
    QHash<int, Branch> branches;      ///< By the section above them; kTop for the top level.
    QHash<int, int> branchOfSection;  ///< Of each section's first place.
    QSet<int> refused;  ///< Branches being read, or whose reading failed since they were last closed.
};

}  // namespace zq
