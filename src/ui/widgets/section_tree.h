#pragma once

#include <QHash>
#include <QTreeView>

#include <optional>
#include <vector>

#include "tariff/records.h"

class QStandardItemModel;

namespace zq {

/// The sections of a tariff as a tree, each node showing one version by its number and title.
/// Sections are named by their ids.
class ocxtree final : public QTreeView {
    Q_OBJECT

public:
    enum class Emphasis { None, Strong, Faint };

    explicit ocxtree(const QString& name);

    /// Shows the versions, given parents first, sorted and collapsed, with the first one current.
    void Load(const std::vector<ApprovedRow>& versions);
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

    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

    Node* Append(const SectionVersion& version);
    [[nodiscard]] Node* NodeAt(const QModelIndex& index) const;
    /// What lies below an index, in display order.
    [[nodiscard]] std::vector<Node*> NodesBelow(const QModelIndex& parent = {}) const;
    void Show(const QModelIndex& index);

    QStandardItemModel* const items;
    QHash<int, Node*> nodes;  ///< The first node of each section.
    bool companyNumbers = false;
};

}  // namespace zq
