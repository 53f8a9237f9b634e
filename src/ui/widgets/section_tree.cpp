#include "ui/widgets/section_tree.h"

#include <QPainter>
#include <QStandardItemModel>

#include "tariff/section_items.h"
#include "tariff/section_numbers.h"
#include "ui/widgets/controls.h"

namespace zq {

class ocxtree::Node final : public QStandardItem {
public:
    Node(const SectionVersion& shown, const bool& companyNumbers) : companyNumbers(companyNumbers) {
        Set(shown);
    }

    [[nodiscard]] const SectionVersion& Version() const { return version; }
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
    bool operator<(const QStandardItem& other) const override {
        return sortKey < static_cast<const Node&>(other).sortKey;
    }

private:
    SectionVersion version;
    QString sortKey;
    const bool& companyNumbers;
};

ocxtree::ocxtree(const QString& name) : items(new QStandardItemModel(0, 1, this)) {
    setObjectName(name);
    Made(this);
    setModel(items);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setEditTriggers(NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &ocxtree::CurrentSectionChanged);
}

// The arrow is dark, and would vanish on the colour of the selection.
void ocxtree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    painter->fillRect(rect, palette().base());
    QTreeView::drawBranches(painter, rect, index);
}

void ocxtree::Load(const std::vector<ApprovedRow>& versions) {
    Clear();
    for (const ApprovedRow& version : versions) {
        Append(version);
    }
    Sort();
    SelectFirst();
}

void ocxtree::Clear() {
    selectionModel()->clear();
    nodes.clear();
    items->setRowCount(0);
}

ocxtree::Node* ocxtree::Append(const SectionVersion& version) {
    auto* node = new Node(version, companyNumbers);
    QStandardItem* parent = nodes.value(version.parent_id);
    (parent ? parent : items->invisibleRootItem())->appendRow(node);
    if (!nodes.contains(version.sect_id)) {
        nodes.insert(version.sect_id, node);
    }
    return node;
}

void ocxtree::AddSectID(const SectionVersion& version, Emphasis emphasis) {
    Node* node = Append(version);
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
    const Node* node = nodes.take(section);
    if (!node) {
        return;
    }
    for (const Node* descendant : NodesBelow(node->index())) {
        nodes.remove(descendant->Version().sect_id);
    }
    items->removeRow(node->row(), node->index().parent());
}

void ocxtree::Sort() {
    items->sort(0);
}

void ocxtree::RefreshText(const std::vector<ApprovedRow>& stored) {
    for (const ApprovedRow& version : stored) {
        if (Node* node = nodes.value(version.sect_id); node && node->Version().recno == version.recno) {
            node->Set(version);
        }
    }
    Sort();
}

void ocxtree::ShowCompanyNumbers(bool show) {
    companyNumbers = show;
    for (Node* node : NodesBelow()) {
        node->Relabelled();
    }
}

void ocxtree::Select(int section) {
    if (const Node* node = nodes.value(section)) {
        Show(node->index());
    }
}

void ocxtree::SelectFirst() {
    Show(items->index(0, 0));
}

bool ocxtree::GoToSectionBySectNum(const QString& number) {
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
    QItemSelection selection;
    for (const int section : sections) {
        if (const Node* node = nodes.value(section)) {
            selection.select(node->index(), node->index());
            for (const QStandardItem* above = node->parent(); above; above = above->parent()) {
                expand(above->index());
            }
        }
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

int ocxtree::ParentOf(int section) const {
    const Node* node = nodes.value(section);
    return node && node->parent() ? node->Version().parent_id : 0;
}

int ocxtree::LevelOf(int section) const {
    int level = 0;
    for (const QStandardItem* node = nodes.value(section); node; node = node->parent()) {
        ++level;
    }
    return level;
}

int ocxtree::DescendantCount(int section) const {
    const Node* node = nodes.value(section);
    return node ? static_cast<int>(NodesBelow(node->index()).size()) : 0;
}

std::vector<int> ocxtree::WithLaterSiblings(int section) const {
    std::vector<int> sections;
    for (const Node* node = nodes.value(section); node;
         node = NodeAt(node->index().siblingAtRow(node->row() + 1))) {
        sections.push_back(node->Version().sect_id);
    }
    return sections;
}

ocxtree::Node* ocxtree::NodeAt(const QModelIndex& index) const {
    return static_cast<Node*>(items->itemFromIndex(index));
}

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
