#pragma once

#include "ui/editor/section_editor.h"
#include "ui/filings/filing_page.h"
#include "ui/widgets/grid.h"
#include "ui/widgets/section_tree.h"

namespace zq {

/// The sections that the current filing proposes, as a list in which they can be marked or as a tree.
class SectionsPage final : public FilingPage {
public:
    explicit SectionsPage(Workspace& workspace);

private:
    struct Line : ProposedRow {
        bool item_select = false;
    };

    [[nodiscard]] Grid<Line>* MakeGrid();
    void Activate() override;
    void Refresh() override;
    [[nodiscard]] std::vector<Line> ReadLines();
    /// Starts afresh: the list, unsorted and without marks.
    void BuildSectCur();
    void ShowButtons();
    void ShowStructure(bool show);
    void SectionShowTree();
    void revsectionsmenu_grid(PopMenu& menu);

    void Mark(const std::function<bool(const Line&)>& marked);
    [[nodiscard]] std::vector<ProposedRow> Marked() const;
    void OpenEditor(EditorMode mode);
    void SelectLinkedSections();
    void AddSubsection();
    void Remove();
    void SetEffectiveDate();
    void ToggleMarked();
    void CompareMarked();

    Grid<Line>* const grid = MakeGrid();
    ocxtree* const oTree1 = new ocxtree("oTree1");
    bool showsStructure = false;
    QPushButton* const btnView = MakeButton("btnView", "Vie&w", [this] { OpenEditor(EditorMode::View); });
    QPushButton* const btnEdit = MakeButton("btnEdit", "&Edit", [this] { OpenEditor(EditorMode::Edit); });
    QPushButton* const btnSelSection =
        MakeButton("btnSelSection", "&Select Section", [this] { SelectLinkedSections(); });
    QPushButton* const btnAddSubSect =
        MakeButton("btnAddSubSect", "&Add Subsection", [this] { AddSubsection(); });
    QPushButton* const btnDelete = MakeButton("btnDelete", "Remo&ve", [this] { Remove(); });
    QPushButton* const btnCompareEffective =
        MakeButton("btnCompareEffective", "Create Comparison &Documents", [this] { CompareMarked(); });
    QPushButton* const btnToggleView =
        MakeButton("btnToggleView", "Show Str&ucture", [this] { ShowStructure(!showsStructure); });
};

}  // namespace zq
