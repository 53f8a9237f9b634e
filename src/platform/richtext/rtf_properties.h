#pragma once

#include <QTextFormat>

#include <array>

#include "platform/richtext/document.h"
#include "platform/richtext/rtf_definitions.h"
#include "platform/richtext/story.h"

// What the formatting words of RTF mean. Each Apply returns false for a word that is not its business.

namespace zq::rtf {

/// How far a list's label hangs out to the left of its item, in twips.
constexpr int kLabelHang = 360;

/// The properties and words of one side of a cell.
struct CellSide {
    const char* borderWord;
    const char* paddingWord;
    const char* paddingUnitWord;
    const char* rowPaddingWord;
    QTextFormat::Property width, style, brush, padding;
};

/// Word has always swapped the words for a cell's top and left padding, and other programs follow it.
constexpr std::array<CellSide, 4> kCellSides = {{
    {"clbrdrt", "clpadl", "clpadfl", "trpaddt", QTextFormat::TableCellTopBorder,
     QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush,
     QTextFormat::TableCellTopPadding},
    {"clbrdrl", "clpadt", "clpadft", "trpaddl", QTextFormat::TableCellLeftBorder,
     QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorderBrush,
     QTextFormat::TableCellLeftPadding},
    {"clbrdrb", "clpadb", "clpadfb", "trpaddb", QTextFormat::TableCellBottomBorder,
     QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomBorderBrush,
     QTextFormat::TableCellBottomPadding},
    {"clbrdrr", "clpadr", "clpadfr", "trpaddr", QTextFormat::TableCellRightBorder,
     QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightBorderBrush,
     QTextFormat::TableCellRightPadding},
}};

constexpr std::pair<const char*, QTextFrameFormat::BorderStyle> kBorderStyles[] = {
    {"brdrs", QTextFrameFormat::BorderStyle_Solid},
    {"brdrdb", QTextFrameFormat::BorderStyle_Double},
    {"brdrdot", QTextFrameFormat::BorderStyle_Dotted},
    {"brdrdash", QTextFrameFormat::BorderStyle_Dashed},
    {"brdrdashd", QTextFrameFormat::BorderStyle_DotDash},
    {"brdrdashdd", QTextFrameFormat::BorderStyle_DotDotDash},
    {"brdrnone", QTextFrameFormat::BorderStyle_None},
    {"brdrnil", QTextFrameFormat::BorderStyle_None},
    {"brdrtbl", QTextFrameFormat::BorderStyle_None}};

struct PageWord {
    const char* ofDocument;
    const char* ofSection;
    int PageSetup::*length;
};

constexpr PageWord kPageWords[] = {{"paperw", "pgwsxn", &PageSetup::width},
                                   {"paperh", "pghsxn", &PageSetup::height},
                                   {"margl", "marglsxn", &PageSetup::left},
                                   {"margr", "margrsxn", &PageSetup::right},
                                   {"margt", "margtsxn", &PageSetup::top},
                                   {"margb", "margbsxn", &PageSetup::bottom},
                                   {"headery", "headery", &PageSetup::headerDistance},
                                   {"footery", "footery", &PageSetup::footerDistance}};

struct CharacterProperties {
    int font = -1;
    int halfPoints = 24;
    int color = -1;
    int highlight = -1;
    int shading = -1;
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int strike = 0;
    int capitals = 0;
    int smallCapitals = 0;
    int raised = 0;  ///< Negative for a subscript.
    int hidden = 0;
    int deleted = 0;   ///< A tracked deletion, which nobody accepted or refused.
    int inserted = 0;  ///< A tracked insertion, which nobody accepted or refused.

    bool Apply(const Node& word);
    [[nodiscard]] bool Shown() const { return hidden == 0 && deleted == 0; }
    [[nodiscard]] QTextCharFormat Format(const Definitions& definitions) const;
    bool operator==(const CharacterProperties&) const = default;
};

struct ParagraphProperties {
    int alignment = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    int lineSpacing = 0;
    int spacingIsMultiple = 0;
    int shading = -1;
    int startsPage = 0;
    int inTable = 0;
    int list = 0;
    int level = 0;
    int nextTabType = QTextOption::LeftTab;
    QList<QTextOption::Tab> tabs;

    bool Apply(const Node& word);
    [[nodiscard]] QTextBlockFormat Format(const Definitions& definitions) const;
};

/// The definition of a table row, which may come before or after its cells.
class RowProperties {
public:
    bool Apply(const Node& word, const Definitions& definitions);
    [[nodiscard]] StoryRow RowOf(std::vector<std::vector<StoryParagraph>> contents) const;

private:
    bool ApplyToRow(const Node& word);
    bool ApplyToCell(const Node& word, const Definitions& definitions);
    bool ApplyToSide(const Node& word, const Definitions& definitions);

    StoryRow row;
    QTextTableCellFormat paddings = EmptyFormat<QTextTableCellFormat>();  ///< For cells without their own.
    StoryCell cell;
    const CellSide* side = nullptr;  ///< The border being described.
};

}  // namespace zq::rtf
