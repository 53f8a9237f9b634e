/*
 * Turns the font, colour and list tables of a parsed RTF tree into lookups by number, and counts
 * list items from them. Definitions has to be built first, since ListCounters asks it for the code
 * page in which a level's label is spelt. Lists are read before their overrides, which find them
 * through byId and enter an index in byOverride. After that the counts change only in Next, which
 * advances the list that an override leads to and spells the label. Numbers that lead nowhere give
 * a default font, an invalid colour or an empty label.
 */
#include "platform/richtext/rtf_definitions.h"

#include "platform/richtext/document.h"
#include "platform/richtext/list_numbers.h"

namespace zq::rtf {
namespace {

// A positive \ansicpg outranks the character set word: \mac with \ansicpg1251 gives 1251, \mac
// alone gives 10000.
int CodePageOf(const Node& root) {
    const int byCharset = root.Find("mac")   ? 10000
                          : root.Find("pc")  ? 437
                          : root.Find("pca") ? 850
                                             : kWesternCodePage;
    const int named = root.NumberOf("ansicpg");
    return named > 0 ? named : byCharset;
}

/// The text of symbol fonts is read into Unicode, where it needs no special font.
Font FontNamed(const QString& name, int codePage) {
    // The name decides here, whatever code page the caller took from the font's \fcharset.
    if (name == "Symbol" || name.startsWith("Wingdings")) {
        return {DefaultFont().family(), name == "Symbol" ? kSymbolCodePage : kDingbatCodePage};
    }
    return {name.isEmpty() ? DefaultFont().family() : name, codePage};
}

// Looks at direct children only. A null parent gives an empty result, so callers need not check
// whether the table exists. The pointers lead into the tree and hold only as long as it does.
std::vector<const Node*> GroupsIn(const Node* parent, std::string_view destination) {
    std::vector<const Node*> groups;
    if (parent != nullptr) {
        for (const Node& child : parent->children) {
            if (child.Destination() == destination) {
                groups.push_back(&child);
            }
        }
    }
    return groups;
}

QString NumberInFormat(int number, int numberFormat) {
    constexpr int kLeadingZero = 22;
    constexpr int kNoNumber = 255;
    // The position in this array is the RTF number format, 0 to 4, so the order must stay. Other
    // formats count in decimal, and 22 also pads to two digits: 7 becomes 07, 12 stays 12.
    constexpr std::array kStyles = {QTextListFormat::ListDecimal, QTextListFormat::ListUpperRoman,
                                    QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperAlpha,
                                    QTextListFormat::ListLowerAlpha};
    if (numberFormat == kNoNumber) {
        return {};
    }
    const bool known = numberFormat >= 0 && numberFormat < std::ssize(kStyles);
    return NumberText(number, kStyles[known ? numberFormat : 0])
        .rightJustified(numberFormat == kLeadingZero ? 2 : 1, u'0');
}

}  // namespace

// codePage has to stay declared before defaultFont, which is built from it.
Definitions::Definitions(const Node& root)
    : codePage(CodePageOf(root)),
      ownFile(root.Find(kOwnFileWord) != nullptr),
      defaultFont(FontNamed({}, codePage)) {
    if (const Node* table = root.Find("fonttbl")) {
        ReadFonts(*table, 0);
    }
    if (const Node* table = root.Find("colortbl")) {
        ReadColors(*table);
    }
    // When \deff names no font in the table, FontAt returns the plain default set above, and this
    // changes nothing.
    defaultFont = FontAt(root.NumberOf("deff"));
}

const Font& Definitions::FontAt(int number) const {
    const auto found = fonts.find(number);
    return found != fonts.end() ? found->second : defaultFont;
}

void Definitions::ReadFonts(const Node& group, int depth) {
    // A font's own group is one level down; what nests deeper is no font.
    constexpr int kDeepestFont = 2;
    // Each font may have a group of its own, or just end at its semicolon.
    std::optional<int> number;
    int fontCodePage = codePage;
    TextDecoder name;
    // Files the font gathered so far. Text without a \f before it is thrown away, and the code
    // page returns to the document's, so that one font's \fcharset does not reach the next.
    const auto finish = [&] {
        const QString family = name.Take().section(u';', 0, 0).trimmed();
        if (number) {
            fonts[*number] = FontNamed(family, fontCodePage);
        }
        fontCodePage = codePage;
    };
    for (const Node& node : group.children) {
        if (node.Is("f")) {
            // The name gathered so far belongs to the previous number, so it is filed before that
            // number is replaced.
            finish();
            number = node.Number();
        } else if (node.Is("fcharset")) {
            fontCodePage = CodePageOfCharset(node.Number(), codePage);
        } else if (node.Is("cpg") && node.Number() > 0) {
            fontCodePage = node.Number();
        } else if (!name.Add(node, fontCodePage, 1) && node.kind == Node::Kind::Group && !node.Starred() &&
                   depth < kDeepestFont) {
            ReadFonts(node, depth + 1);
        }
    }
    finish();
}

void Definitions::ReadColors(const Node& group) {
    QColor color;
    for (const Node& node : group.children) {
        const int part = std::clamp(node.Number(), 0, 255);
        if (node.Is("red")) {
            color.setRed(part);
        } else if (node.Is("green")) {
            color.setGreen(part);
        } else if (node.Is("blue")) {
            color.setBlue(part);
        } else if (node.kind == Node::Kind::Text) {
            // Each semicolon ends an entry, even an empty one: ";\red255;" makes number 0 invalid,
            // the automatic colour, and number 1 red.
            for (auto ends = std::ranges::count(node.text, ';'); ends > 0; --ends) {
                colors.append(std::exchange(color, {}));
            }
        }
    }
}

ListCounters::ListCounters(const Node& root, const Definitions& definitions) {
    for (const Node* group : GroupsIn(root.Find("listtable"), "list")) {
        byId[group->NumberOf("listid")] = lists.size();
        List& list = lists.emplace_back();
        const auto levels = GroupsIn(group, "listlevel");
        for (size_t level = 0; level < std::min(levels.size(), list.size()); ++level) {
            list[level] = ReadLevel(*levels[level], definitions);
        }
    }
    for (const Node* group : GroupsIn(root.Find("listoverridetable"), "listoverride")) {
        ReadOverride(*group, definitions);
    }
}

ListCounters::Level ListCounters::ReadLevel(const Node& group, const Definitions& definitions) {
    Level level;
    if (const Node* text = group.Find("leveltext")) {
        const QString counted = TextOf(*text, definitions.FontAt(group.NumberOf("f", -1)).codePage);
        // The first character counts those that follow: \'02\'00.; gives the pattern of character
        // 0 and a full stop, without the closing semicolon.
        level.pattern = counted.isEmpty() ? QString() : counted.mid(1, counted.front().unicode());
    }
    const int follow = group.NumberOf("levelfollow");
    level.follower = follow == 0 ? "\t" : follow == 1 ? " " : "";
    level.numberFormat = group.NumberOf("levelnfc");
    level.legal = group.NumberOf("levellegal") != 0;
    level.start = group.NumberOf("levelstartat", 1);
    return level;
}

void ListCounters::ReadOverride(const Node& group, const Definitions& definitions) {
    const auto base = byId.find(group.NumberOf("listid"));
    if (base == byId.end()) {
        return;
    }
    // An override that changes nothing shares the count of its list.
    List own = lists[base->second];
    bool changed = false;
    const auto levels = GroupsIn(&group, "lfolevel");
    for (size_t level = 0; level < std::min(levels.size(), own.size()); ++level) {
        if (const Node* definition = levels[level]->Find("listlevel")) {
            own[level] = ReadLevel(*definition, definitions);
            changed = true;
        } else if (const Node* start = levels[level]->Find("levelstartat")) {
            own[level].start = start->Number();
            changed = true;
        }
    }
    // The size is the index that the push below fills, so the two must stay in this order.
    byOverride[group.NumberOf("ls")] = changed ? lists.size() : base->second;
    if (changed) {
        lists.push_back(own);
    }
}

// The level indexes the array directly, so it must lie within 0 to 8.
QString ListCounters::Next(int listOverride, int level) {
    const auto found = byOverride.find(listOverride);
    if (found == byOverride.end()) {
        return {};
    }
    List& list = lists[found->second];
    Level& own = list[level];
    own.current = own.current ? *own.current + 1 : own.start;
    // Deeper levels start afresh, and outer ones not yet counted begin at their start. With all
    // starts at 1, a first item on level 1 sets level 0 to 1 as well, so the next item on level 0
    // is 2.
    for (int other = 0; other < kListLevels; ++other) {
        list[other].current =
            other > level ? std::nullopt : std::optional(list[other].current.value_or(list[other].start));
    }
    QString label;
    for (const QChar character : std::as_const(own.pattern)) {
        if (character.unicode() < kListLevels) {
            const Level& shown = list[character.unicode()];
            // With levels at 2 in upper Roman and 3 in decimal, the pattern gives II.3, or 2.3
            // when legal.
            label += NumberInFormat(shown.current.value_or(shown.start), own.legal ? 0 : shown.numberFormat);
        } else {
            label += character;
        }
    }
    // A level without a label gets no lone tab or blank either.
    return label.isEmpty() ? label : label + own.follower;
}

}  // namespace zq::rtf
