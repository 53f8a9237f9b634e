#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <map>

#include "platform/richtext/rtf_encoding.h"

// The tables at the head of an RTF file, to which its text refers by number. The style sheet is not among
// them: writers repeat a style's formatting wherever they use it.

namespace zq::rtf {

constexpr int kListLevels = 9;
/// Marks our own files, whose indents and tab stops are already those that Qt needs.
constexpr std::string_view kOwnFileWord = "zqtext";

struct Font {
    QString family;
    int codePage = kWesternCodePage;
};

class Definitions {
public:
    explicit Definitions(const Node& root);

    /// The default font for a number that names none.
    [[nodiscard]] const Font& FontAt(int number) const;
    /// Invalid for the automatic colour.
    [[nodiscard]] QColor ColorAt(int number) const { return colors.value(number); }

    int codePage;
    bool ownFile;

private:
    void ReadFonts(const Node& group, int depth);
    void ReadColors(const Node& group);

    std::map<int, Font> fonts;
    Font defaultFont;
    QList<QColor> colors;
};

/// Counts the items of a file's lists, for writers that do not spell out each label.
class ListCounters {
public:
    ListCounters(const Node& root, const Definitions& definitions);

    /// The label of the next item, with the tab or blank after it; empty for a list that is not defined.
    QString Next(int listOverride, int level);

private:
    struct Level {
        QString pattern;  ///< The characters 0 to 8 stand for the numbers of those levels.
        QString follower;
        int numberFormat = 0;
        bool legal = false;  ///< Shows all levels in digits.
        int start = 1;
        std::optional<int> current;
    };
    using List = std::array<Level, kListLevels>;

    static Level ReadLevel(const Node& group, const Definitions& definitions);
    void ReadOverride(const Node& group, const Definitions& definitions);

    std::vector<List> lists;
    std::map<int, size_t> byId;
    std::map<int, size_t> byOverride;
};

}  // namespace zq::rtf
