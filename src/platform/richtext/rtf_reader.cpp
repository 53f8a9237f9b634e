/*
 * Reads RTF into stories for body, header and footer, then puts them into a new RichDocument or at
 * a cursor. Reader walks the parsed node tree with its own stack of frames: words change the
 * State, text becomes runs in the Draft, and the Draft grows from runs to paragraphs, cells, rows
 * and a story. Notes, text boxes, labels and headers are read as stories with a Draft of their
 * own, and each is handed to a Use method when its group ends. What could not be carried over is
 * noted in the losses along the way.
 */
#include <QDeadlineTimer>
#include <QRegularExpression>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/richtext/metafile.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/rtf_fields.h"
#include "platform/richtext/rtf_properties.h"

namespace zq {
namespace rtf {
namespace {

/// Groups that hold no text of the document, although they are not starred.
const std::unordered_set<std::string_view> kSkipped = {
    "fonttbl",  "colortbl",  "stylesheet", "info",       "listtable",    "listoverridetable",
    "revtbl",   "filetbl",   "pn",         "nonshppict", "nonesttables", "shprslt",
    "xe",       "tc",        "tcn",        "txe",        "rxe",          "fldinst",
    "objdata",  "mmathPict", "ftnsep",     "ftnsepc",    "ftncn",        "aftnsep",
    "aftnsepc", "aftncn",    "annotation", "template",   "keycode"};
/// Starred groups that do.
const std::unordered_set<std::string_view> kEntered = {"shppict", "shpinst",    "do",      "ud",
                                                       "moMath",  "moMathPara", "fldrslt", "result"};

/// Whether a group opens with a long number and then a field, with no word before them: some writers wrap a
/// field in the id of what held it so, and the id is no text. A number before any other group, as in a rate
/// followed by its bold unit, is text.
bool OpensWithAnId(const Node& group) {
    // A sign and one trailing space do not count: "-1234567 " before a field is an id, while "12 "
    // before a field stays text.
    constexpr size_t kShortestId = 6;
    if (group.children.size() < 2 || group.children[0].kind != Node::Kind::Text ||
        group.children[1].kind != Node::Kind::Group || group.children[1].Destination() != "field") {
        return false;
    }
    std::string_view id = group.children[0].text;
    id.remove_prefix(id.starts_with('-') ? 1 : 0);
    id.remove_suffix(id.ends_with(' ') ? 1 : 0);
    return id.size() >= kShortestId && std::ranges::all_of(id, [](char c) { return c >= '0' && c <= '9'; });
}

/// What a group inherits and gives back at its end.
struct State {
    CharacterProperties character;
    ParagraphProperties paragraph;
    int fallbackLength = 1;
    // Set by a HYPERLINK field and gone at the end of its group, so the link covers the field's
    // result and nothing after it.
    QString link;
};

/// A story while it is being read.
struct Draft {
    Story story;
    StoryParagraph paragraph;
    std::optional<TextRun> label;
    bool continuesParagraph = false;  ///< A page break has split the paragraph; its label is used up.
    bool startsPage = false;
    bool startsSection = false;
    std::vector<StoryParagraph> textBoxes;  ///< They follow the paragraph that holds them.
    // Kept from row to row within a story until trowd resets it.
    RowProperties row;
    // Finished paragraphs that no \cell has claimed yet. EndRow turns them into plain paragraphs
    // of the story.
    std::vector<StoryParagraph> cell;
    std::vector<std::vector<StoryParagraph>> cells;
};

struct Content {
    Story body;
    Story header;
    Story footer;
    PageSetup page;
    ReadingLosses losses;
};

// Gives PlaceMarginal a key for comparing stories. Formats and paragraph breaks leave no trace in
// it, so two headers that differ just in these count as the same.
QString WordsOf(const Story& story) {
    QString words;
    for (const StoryParagraph& paragraph : ParagraphsOf(story)) {
        for (const TextRun& run : paragraph.runs) {
            words += run.text;
        }
    }
    return words.trimmed();
}

/// Takes out what Qt would mistake for the structure of the document.
void Clean(QString& text) {
    for (QChar& character : text) {
        const char16_t unit = character.unicode();
        // A paragraph separator inside a run would split the paragraph when inserted. A line
        // separator keeps the break but stays within it.
        if (unit == u'\n' || unit == u'\r' || unit == u'\v' || unit == QChar::ParagraphSeparator) {
            // Tabs survive. U+FDD0 and U+FDD1 mark the start and end of frames inside a
            // QTextDocument, and U+FFFC stands for an embedded object.
            character = QChar::LineSeparator;
        } else if ((unit < u' ' && unit != u'\t') || unit == 0xFDD0 || unit == 0xFDD1 || unit == 0xFFFC) {
            character = QChar::Null;
        }
    }
    // Unwanted characters were first overwritten with nulls, so a single pass can remove them all
    // without shifting the text under the loop.
    text.remove(QChar::Null);
}

QString LinkTarget(const QString& instruction) {
    // Matches an argument, quoted or bare, with the switch \l, \o or \t before it if there is one,
    // or else a lone switch. For "a.htm" \l "part2" the result is a.htm#part2.
    static const QRegularExpression kArgument(R"re((\\[lot]\s+)?(?:"([^"]*)"|([^\s"\\]\S*))|\\\w)re");
    QString address;
    QString place;
    for (const QRegularExpressionMatch& match : kArgument.globalMatch(instruction)) {
        // At most one of the two groups holds text, so joining them picks the quoted or the bare
        // form. Backslashes are doubled in field instructions.
        const QString argument = QString(match.captured(2) + match.captured(3)).replace("\\\\", "\\");
        if (match.captured(1).startsWith("\\l")) {
            // The arguments of \o and \t match neither branch, so a tooltip or a target window is
            // not mistaken for the address.
            place = "#" + argument;
        } else if (match.captured(1).isEmpty() && address.isEmpty()) {
            address = argument;
        }
    }
    return address + place;
}

/// A picture as the file holds it, with the size at which it is shown, in pixels.
struct Picture {
    QByteArray bytes;
    QSizeF size;
    bool metafile = false;
};

/// The group of a picture as RTF that a text here can store: as it came, unless it holds more than printable
/// ASCII (raw bytes after \bin), in which case its words are kept and its bytes spelt as digits.
QByteArray SourceOf(const Node& group, const Picture& picture) {
    // Wraps the bytes without copying them, so source must not outlive the node.
    const QByteArray source = QByteArray::fromRawData(group.text.data(), std::ssize(group.text));
    const auto printable = [](char c) {
        return (c >= ' ' && c <= '~') || c == '\r' || c == '\n' || c == '\t';
    };
    if (std::ranges::all_of(source, printable)) {
        // Building from pointer and length makes a deep copy, which the stored property needs once
        // the tree is gone.
        return QByteArray(source.constData(), source.size());
    }
    QByteArray words = "{";
    for (const Node& node : group.children) {
        if (node.kind == Node::Kind::Word) {
            // A word with a number needs no delimiter before the next backslash, while a word
            // without one gets a space.
            words += '\\' + QByteArray(node.text.data(), std::ssize(node.text)) +
                     (node.value ? QByteArray::number(*node.value) : QByteArray(" "));
        }
    }
    // The line break ends the last word. Without it, hex digits would run into that word's number:
    // picscaley100 followed by 89 would read as 10089.
    return words + '\n' + picture.bytes.toHex() + '}';
}

/// The raw bytes after \bin in the groups inside a picture's group that are not starred, which some writers
/// wrap the bytes in, in their order. Walked without recursion, however deeply they nest.
void AppendNestedBinary(const Node& group, QByteArray& binary) {
    std::vector<const Node*> groups;
    // Children are pushed last to first, so they are popped in the order of the file.
    for (auto child = group.children.rbegin(); child != group.children.rend(); ++child) {
        groups.push_back(&*child);
    }
    while (!groups.empty()) {
        // The reference points into the tree, not into the vector, so it stays valid after the
        // pop.
        const Node& node = *groups.back();
        groups.pop_back();
        if (node.kind == Node::Kind::Binary) {
            binary.append(QByteArrayView(node.text));
        } else if (node.kind == Node::Kind::Group && !node.Starred()) {
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
                groups.push_back(&*child);
            }
        }
    }
}

Picture PictureOf(const Node& group) {
    QByteArray digits;
    QByteArray binary;
    for (const Node& node : group.children) {
        if (node.kind == Node::Kind::Text || node.kind == Node::Kind::Binary) {
            (node.kind == Node::Kind::Text ? digits : binary).append(QByteArrayView(node.text));
        } else if (node.kind == Node::Kind::Group && !node.Starred()) {
            AppendNestedBinary(node, binary);
        }
    }
    // Only a metafile may fall back on picw and pich below, because other pictures do not give
    // them in hundredths of a millimetre.
    const bool metafile = group.Find("wmetafile") != nullptr || group.Find("emfblip") != nullptr;
    const auto length = [&](std::string_view goal, std::string_view natural, std::string_view scale) {
        // The wanted size in twips comes first, then the metafile's own size, and the scale in
        // percent applies to either. A metafile with picw2540 and no goal is 2540 * 96 / 2540 = 96
        // pixels wide, or 48 at picscalex50. A size of 0 means unknown.
        qreal pixels = TwipsToPixels(group.NumberOf(goal));
        // A metafile's own size is in hundredths of a millimetre.
        constexpr qreal kPixelsPerHundredthMillimetre = 96 / 2540.0;
        if (pixels <= 0 && metafile) {
            pixels = group.NumberOf(natural) * kPixelsPerHundredthMillimetre;
        }
        return std::clamp(pixels * (group.NumberOf(scale, 100) / 100.0), 0.0, 5000.0);
    };
    // Raw bytes win over digits. fromHex skips characters that are not hex digits, so line breaks
    // between the digits do no harm.
    return {binary.isEmpty() ? QByteArray::fromHex(digits) : binary,
            {length("picwgoal", "picw", "picscalex"), length("pichgoal", "pich", "picscaley")},
            metafile};
}

// Reads one document. The Read methods answer to a group or word and may queue a frame; the Use
// methods receive a finished story.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : root(Parse(bytes)), definitions(root), counters(root, definitions) {}

    // Call it once: the content is moved out at the end. ReadStory merely queues the root, and
    // ReadFrames does the reading. The notes join the body after both PlaceMarginal calls, because
    // those add the words of surplus headers and footers to the notes.
    Content Read() {
        ReadStory(root, &Reader::UseBody);
        ReadFrames();
        PlaceMarginal(headers, content.header);
        PlaceMarginal(footers, content.footer);
        content.body.insert(content.body.end(), notes.begin(), notes.end());
        // If the margins leave no room for text, the whole page setup goes back to its defaults
        // rather than a single length.
        if (content.page.TextWidth() <= 0 || content.page.TextHeight() <= 0) {
            content.page = {};
        }
        return std::move(content);
    }

private:
    using GroupReader = void (Reader::*)(const Node&);
    /// What becomes of a story once it is read. It may take the story.
    using StoryUse = void (Reader::*)(const Node& group, Story& story);

    /// A group while its children are read. Groups nest on a stack of these rather than on the call stack,
    /// so that no depth of nesting can overflow it.
    struct Frame {
        const Node* group;
        State outer;  ///< Given back at the group's end.
        TextDecoder decoder;
        size_t next = 0;
        std::unique_ptr<Draft> outerDraft;  ///< A story is read into a draft of its own.
        StoryUse use = nullptr;
    };

    /// Has the group read as a story of its own, with fresh formatting, and handed to `use`.
    void ReadStory(const Node& group, StoryUse use) {
        // Nothing is read yet when this returns, so whatever needs the story belongs in `use`. Of
        // the state, only fallbackLength carries over: formats, link and the hidden flag start
        // afresh, and callers that must respect hidden text check for it first.
        Frame frame{.group = &group, .outer = state, .decoder = TextDecoder(definitions.codePage)};
        frame.outerDraft = std::make_unique<Draft>(std::exchange(draft, {}));
        frame.use = use;
        state = {.fallbackLength = state.fallbackLength};
        frames.push_back(std::move(frame));
    }

    /// Has the children of a group read next, in the state of now.
    void ReadChildren(const Node& group) {
        // Changes that a group's reader made to the state before this call, such as a link, are
        // inherited by the children.
        frames.push_back({.group = &group, .outer = state, .decoder = TextDecoder(definitions.codePage)});
    }

    void ReadFrames() {
        while (!frames.empty()) {
            Frame& frame = frames.back();
            // EndFrame may change the stack's top, so the loop fetches the frame anew afterwards.
            if (frame.next == frame.group->children.size()) {
                EndFrame();
                continue;
            }
            const Node& node = frame.group->children[frame.next++];
            // The decoder gathers text over several nodes and takes those that belong to it. Any
            // other node first flushes the gathered text, which must happen before a word changes
            // the format that the text was written in.
            if (frame.decoder.Add(node, definitions.FontAt(state.character.font).codePage,
                                  state.fallbackLength)) {
                continue;
            }
            AddText(TakeText(frame.decoder));
            if (node.kind == Node::Kind::Word) {
                ReadWord(node);
            } else if (node.kind == Node::Kind::Group) {
                // A larger stack shows that the group's reader queued a frame. The state is then
                // given back when that frame ends, and otherwise at once. The push may also move
                // the vector's contents, so `frame` must not be used after ReadGroup.
                const size_t open = frames.size();
                State outer = state;
                ReadGroup(node);
                // The group's end gives back the state from before it, whatever its reader changed.
                (frames.size() > open ? frames.back().outer : state) = std::move(outer);
            }
        }
    }

    void EndFrame() {
        Frame frame = std::move(frames.back());
        frames.pop_back();
        // The remaining text still belongs to the group's own state, so it is added before the
        // outer state returns.
        AddText(TakeText(frame.decoder));
        if (frame.use != nullptr) {
            // The last paragraph often has no \par. An empty one is added just for a pending page
            // break or for text boxes that wait for their paragraph.
            if (!draft.paragraph.runs.empty() || !draft.textBoxes.empty() || draft.startsPage) {
                EndParagraph();
            }
            // Also rescues cells whose \row never came.
            EndRow();
            // State and draft both return to the outer story before `use` runs, so that UseTextBox
            // and UseLabel write into the draft that holds the box or label.
            state = frame.outer;
            Story story = std::exchange(draft, std::move(*frame.outerDraft)).story;
            (this->*frame.use)(*frame.group, story);
        }
        state = std::move(frame.outer);
    }

    QString TakeText(TextDecoder& decoder) {
        QString text = decoder.Take();
        // Once set, the flag stays set for the whole document.
        content.losses.unknownCharacters = content.losses.unknownCharacters || decoder.Unsure();
        return text;
    }

    void UseBody(const Node&, Story& story) { content.body = std::move(story); }

    void ReadGroup(const Node& group) {
        static const std::unordered_map<std::string_view, GroupReader> kReaders = {
            {"field", &Reader::ReadField},        {"pict", &Reader::ReadPicture},
            {"listtext", &Reader::ReadLabel},     {"pntext", &Reader::ReadLabel},
            {"footnote", &Reader::ReadNote},      {"shptxt", &Reader::ReadTextBox},
            {"dptxbxtext", &Reader::ReadTextBox}, {"sp", &Reader::ReadShapeProperty},
            {"upr", &Reader::ReadUnicodeVariant}, {"nesttableprops", &Reader::EndNestedRow},
            {"header", &Reader::ReadMarginal},    {"footer", &Reader::ReadMarginal},
            {"headerr", &Reader::ReadMarginal},   {"footerr", &Reader::ReadMarginal},
            {"headerl", &Reader::ReadMarginal},   {"footerl", &Reader::ReadMarginal},
            {"headerf", &Reader::ReadMarginal},   {"footerf", &Reader::ReadMarginal}};
        const std::string_view destination = group.Destination();
        // A group with a reader of its own goes there, starred or not. Of the others, a starred
        // group is ignored unless listed in kEntered, and an unstarred one is read unless listed
        // in kSkipped, so unknown unstarred groups keep their text.
        if (const auto reader = kReaders.find(destination); reader != kReaders.end()) {
            (this->*reader->second)(group);
        } else if (group.Starred() ? kEntered.contains(destination) : !kSkipped.contains(destination)) {
            ReadChildren(group);
            // Starting at child 1 steps over the id that OpensWithAnId found in child 0.
            frames.back().next = OpensWithAnId(group) ? 1 : 0;
        }
    }

    void ReadWord(const Node& word) {
        // The first handler that returns true ends the chain, so a word reaches the section words
        // only when nobody else took it.
        if (state.character.Apply(word) || state.paragraph.Apply(word) ||
            draft.row.Apply(word, definitions) || ReadBreak(word)) {
            return;
        }
        if (word.Is("uc")) {
            state.fallbackLength = word.Number();
        } else if (word.Is("chpgn")) {
            AddPageField(PageField::PageNumber);
        } else if (word.Is("chftn")) {
            // The count rises in UseNote, once the note has been read. The mark in the text and
            // the mark inside the note therefore both show 1 for the first note.
            AddText(QString::number(noteCount + 1));
            noteIsNumbered = true;
        } else {
            ReadSectionWord(word);
        }
    }

    bool ReadBreak(const Node& word) {
        if (word.Is("par")) {
            // A hidden or deleted paragraph end does not count, so the text before and after it
            // runs together.
            if (state.character.Shown()) {
                EndParagraph();
            }
        } else if (word.Is("cell")) {
            // Cells may come without intbl. Without this, EndParagraph could send the paragraph
            // into the story before the cell claims it.
            state.paragraph.inTable = 1;
            EndParagraph();
            draft.cells.push_back(std::exchange(draft.cell, {}));
        } else if (word.Is("row")) {
            EndRow();
        } else if (word.Is("nestcell")) {
            // Nested tables are flattened: each cell ends in a tab, and EndNestedRow drops the
            // last one.
            AddText("\t");
        } else if (word.Is("page") || word.Is("column") || word.Is("sect")) {
            BreakPage(word);
        } else {
            return false;
        }
        return true;
    }

    void BreakPage(const Node& word) {
        if (!state.character.Shown()) {
            return;
        }
        if (!draft.paragraph.runs.empty()) {
            EndParagraph();
            // Set after EndParagraph, whose TakeLabel would use it up. The rest of a paragraph
            // split by a page or column break gets no second label, while \sect ends the paragraph
            // for good.
            draft.continuesParagraph = !word.Is("sect");
        }
        // The break waits here for the next paragraph to end, which then starts the page. A column
        // break sets neither flag and just splits the paragraph.
        draft.startsPage = draft.startsPage || word.Is("page");
        draft.startsSection = draft.startsSection || word.Is("sect");
        inFirstSection = inFirstSection && !word.Is("sect");
    }

    void ReadSectionWord(const Node& word) {
        // sectd brings back the default of a new page. sbknone and sbkcol turn it off, and the
        // other sbk words turn it on.
        if (word.Is("sectd") || word.text.starts_with("sbk")) {
            sectionStartsPage = !word.Is("sbknone") && !word.Is("sbkcol");
        }
        hasTitlePage = hasTitlePage || word.Is("titlepg");
        hasFacingPages = hasFacingPages || word.Is("facingp");
        for (const PageWord& entry : kPageWords) {
            // The document has one page setup, so lengths count until the first \sect. Document
            // and section words write the same member, and the later one wins.
            if (inFirstSection && (word.Is(entry.ofDocument) || word.Is(entry.ofSection))) {
                content.page.*entry.length = std::min(std::abs(word.Number()), 100 * kTwipsPerInch);
            }
        }
    }

    QTextCharFormat CurrentFormat() {
        // Building a format is repeated for each run, so the last one is kept until the character
        // properties change. The link is added to a copy because it is not among the compared
        // properties.
        if (formatted != state.character) {
            formatted = state.character;
            format = state.character.Format(definitions);
        }
        QTextCharFormat current = format;
        if (!state.link.isEmpty()) {
            current.setAnchor(true);
            current.setAnchorHref(state.link);
        }
        return current;
    }

    void AddText(QString text, const QTextCharFormat* extra = nullptr) {
        if (text.isEmpty()) {
            return;
        }
        // Hidden and deleted text is dropped here, leaving just a note in the losses. Inserted
        // text is kept but noted as well.
        if (!state.character.Shown()) {
            content.losses.hiddenText = content.losses.hiddenText || state.character.hidden != 0;
            content.losses.trackedChanges = content.losses.trackedChanges || state.character.deleted != 0;
            return;
        }
        content.losses.trackedChanges = content.losses.trackedChanges || state.character.inserted != 0;
        TextRun run{std::move(text), CurrentFormat()};
        // Text with an extra format is a mark made by this reader. It skips Clean, which would
        // remove the object character of a picture.
        if (extra != nullptr) {
            run.format.merge(*extra);
        } else {
            Clean(run.text);
        }
        draft.paragraph.runs.push_back(std::move(run));
    }

    void AddPageField(PageField field) {
        QTextCharFormat extra;
        extra.setProperty(kPageFieldProperty, static_cast<int>(field));
        AddText(kPageFieldMark, &extra);
    }

    void EndParagraph() {
        StoryParagraph paragraph = std::exchange(draft.paragraph, {});
        paragraph.format = state.paragraph.Format(definitions);
        paragraph.mark = CurrentFormat();
        // A highlight at the end of the text should reach neither the paragraph mark nor a label
        // whose format is made from it.
        paragraph.mark.clearBackground();
        paragraph.label = TakeLabel(paragraph.mark);
        paragraph.tabStopsAtIndent = !definitions.ownFile;
        // Whether a section starts a page is decided here and not at \sect, because the new
        // section's sbk word comes after it.
        if (draft.startsPage || (draft.startsSection && sectionStartsPage)) {
            paragraph.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        }
        draft.startsPage = draft.startsSection = false;

        draft.cell.push_back(std::move(paragraph));
        std::ranges::move(std::exchange(draft.textBoxes, {}), std::back_inserter(draft.cell));
        // Outside a table the paragraph goes straight into the story. While finished cells wait,
        // it is held back, since EndRow would otherwise close their row before \row and before a
        // definition that follows the cells.
        if (state.paragraph.inTable == 0 && draft.cells.empty()) {
            EndRow();
        }
    }

    /// Moves the finished cells into the story, and after them the paragraphs that no cell has claimed.
    void EndRow() {
        if (!draft.cells.empty()) {
            // The definition is applied as it stands now, so a trowd after the cells still counts.
            draft.story.emplace_back(draft.row.RowOf(std::exchange(draft.cells, {})));
        }
        for (StoryParagraph& paragraph : draft.cell) {
            draft.story.emplace_back(std::move(paragraph));
        }
        draft.cell.clear();
    }

    /// A row of a nested table becomes a paragraph with tabs between its cells.
    void EndNestedRow(const Node&) {
        // For cells a and b the runs are a, tab, b, tab, and the last tab separates nothing. The
        // group's own words are never read, so they cannot disturb the definition of the outer
        // row.
        if (!draft.paragraph.runs.empty() && draft.paragraph.runs.back().text == "\t") {
            draft.paragraph.runs.pop_back();
        }
        // Keeps the paragraph in the outer cell, so that EndParagraph does not flush it.
        state.paragraph.inTable = 1;
        EndParagraph();
    }

    std::optional<ListLabel> TakeLabel(const QTextCharFormat& mark) {
        const ParagraphProperties& properties = state.paragraph;
        // Taken out before any return, so a label that goes unused cannot turn up on the next
        // paragraph.
        const std::optional<TextRun> spelt = std::exchange(draft.label, std::nullopt);
        if (std::exchange(draft.continuesParagraph, false) || (!spelt && properties.list == 0)) {
            return std::nullopt;
        }
        ListLabel label{{}, properties.list, std::clamp(properties.level, 0, kListLevels - 1)};
        // value_or evaluates its argument in either case, so the counter also moves on where the
        // file spells the label out.
        label.shown = spelt.value_or(TextRun{counters.Next(label.list, label.level), mark});
        Clean(label.shown.text);
        if (label.shown.text.trimmed().isEmpty()) {
            return std::nullopt;
        }
        // LibreOffice spells out the bullet of a symbol font without naming that font.
        if (QChar& bullet = label.shown.text.front(); bullet.row() == 0xF0) {
            // A character such as U+F0B7 has row 0xF0 and cell 0xB7, and the cell is its code in
            // the symbol font.
            bullet = SymbolCharacter(bullet.cell(), kDingbatCodePage);
        }
        // Word's hollow bullet is a letter.
        if (label.shown.text == "o\t" && label.shown.format.font().family() == "Courier New") {
            label.shown.text = "◦\t";
        }
        // In an ownFile document, first includes the hang of the label: -360 gives an item indent
        // of -360 + 360 = 0. Elsewhere 0 is set just for a label that hangs and ends in a tab;
        // other labels keep the default.
        if (definitions.ownFile) {
            label.itemIndent = TwipsToPixels(properties.first + kLabelHang);
        } else if (properties.first < 0 && properties.left >= kLabelHang &&
                   label.shown.text.endsWith(u'\t')) {
            label.itemIndent = 0;
        }
        return label;
    }

    void ReadLabel(const Node& group) { ReadStory(group, &Reader::UseLabel); }

    void UseLabel(const Node&, Story& story) {
        const std::vector<StoryParagraph> paragraphs = ParagraphsOf(story);
        if (paragraphs.empty() || paragraphs.front().runs.empty()) {
            return;
        }
        // The label is one run: it joins the text of the first paragraph's runs but has the format
        // of the first run alone.
        TextRun label{{}, paragraphs.front().runs.front().format};
        for (const TextRun& run : paragraphs.front().runs) {
            label.text += run.text;
        }
        while (label.text.startsWith(u' ')) {
            label.text.remove(0, 1);
        }
        draft.label = label;
    }

    void ReadField(const Node& group) {
        const Node* code = group.Find("fldinst");
        const QString instruction =
            code != nullptr ? TextOf(*code, definitions.codePage, state.fallbackLength).trimmed() : QString();
        // Field names are matched in capitals, so a lowercase hyperlink is found too.
        const QString name = instruction.section(u' ', 0, 0).toUpper();
        const Node* result = group.Find("fldrslt");
        if (name == "PAGE" || name == "NUMPAGES") {
            if (result != nullptr) {
                // The stored number is replaced by a live field, which should still look like the
                // result did.
                AdoptFormatOf(*result);
            }
            AddPageField(name == "PAGE" ? PageField::PageNumber : PageField::PageCount);
        } else if (name == "SYMBOL") {
            // Base 0 accepts decimal and 0x notation, so 183 and 0xB7 name the same character.
            const int number = instruction.section(u' ', 1, 1, QString::SectionSkipEmpty).toInt(nullptr, 0);
            const int codePage = instruction.contains("Wingdings") ? kDingbatCodePage : kSymbolCodePage;
            const bool symbol = codePage == kDingbatCodePage || instruction.contains("\"Symbol\"");
            // With a font other than Symbol or Wingdings, the number is taken as a UTF-16 unit.
            AddText(symbol ? SymbolCharacter(number & 0xFF, codePage) : QChar(static_cast<char16_t>(number)));
        } else if (name == "EQ" &&
                   (result == nullptr || TextOf(*result, definitions.codePage).trimmed().isEmpty())) {
            ReadEquation(instruction);
        } else {
            if (name == "HYPERLINK") {
                // Must be set before ReadChildren, which hands the state on to the result.
                state.link = LinkTarget(instruction.mid(name.size()));
            }
            ReadChildren(group);
        }
    }

    /// A field that sets a reading over its text, which the file gives no result for, shows its text.
    void ReadEquation(const QString& instruction) {
        const std::optional<EquationText> text = TextOfEquation(instruction);
        // An equation that TextOfEquation cannot handle leaves no text.
        if (text) {
            AddText(text->base);
            content.losses.readingsLeftOut =
                content.losses.readingsLeftOut || (text->readingLeftOut && state.character.Shown());
        }
    }

    /// Takes on the character format of a group's first text.
    void AdoptFormatOf(const Node& group) {
        // Follows the first child that is not a word from level to level and applies the words
        // before it. Called from ReadField, it changes a state that is given back at the field's
        // end.
        for (const Node* at = &group; at != nullptr;) {
            const Node* inner = nullptr;
            for (const Node& node : at->children) {
                if (node.kind != Node::Kind::Word) {
                    inner = &node;
                    break;
                }
                state.character.Apply(node);
            }
            at = inner;
        }
    }

    void ReadPicture(const Node& group) {
        const Picture picture = PictureOf(group);
        if (picture.bytes.isEmpty()) {
            return;
        }
        if (!state.character.Shown()) {
            AddText(QChar(QChar::ObjectReplacementCharacter));  // which only tells of the hidden text
            return;
        }
        // All metafiles share one allowance of 30 seconds, which starts with the reader. An empty
        // result leads to the frame below.
        const QByteArray image =
            picture.metafile ? PngOfMetafile(picture.bytes, picture.size, metafileTime) : picture.bytes;
        QTextImageFormat format = image.isEmpty() ? QTextImageFormat() : PictureFormat(image, picture.size);
        // A format without a name stands for a picture that could not be read. An empty frame then
        // keeps its place, 96 by 96 pixels if the size is unknown.
        const bool framed = format.name().isEmpty();
        if (framed) {
            ++content.losses.unreadPictures;
            constexpr qreal kUnknownSide = 96;
            const QSizeF size = picture.size.isEmpty() ? QSizeF(kUnknownSide, kUnknownSide) : picture.size;
            format = PictureFormat(EmptyFramePng(size), size);
        }
        // What stands in for the picture here must not take its place in the file.
        if (framed || picture.metafile) {
            // With the source kept on the format, the original can be written back instead of the
            // drawn PNG or the frame.
            format.setProperty(kSourcePictureProperty, SourceOf(group, picture));
            format.setProperty(kSourcePictureSizeProperty, QSizeF(format.width(), format.height()));
        }
        AddText(QChar(QChar::ObjectReplacementCharacter), &format);
    }

    void ReadShapeProperty(const Node& group) {
        const Node* name = group.Find("sn");
        const Node* value = group.Find("sv");
        const QString property = name != nullptr ? TextOf(*name, definitions.codePage).trimmed() : QString();
        // Of a shape's properties, these two hold content to show: a picture and a text. The rest
        // would appear as stray words.
        if (value != nullptr && (property == "pib" || property == "gtextUNICODE")) {
            ReadChildren(*value);
        }
    }

    void ReadUnicodeVariant(const Node& group) {
        // The group holds the same text twice, plain and as Unicode in ud. Reading both would
        // double it.
        const Node* variant = group.Find("ud");
        ReadChildren(variant != nullptr ? *variant : group);
    }

    void ReadTextBox(const Node& group) {
        // The check has to happen here, because ReadStory starts with a fresh state in which the
        // text would count as shown.
        if (state.character.Shown()) {
            ReadStory(group, &Reader::UseTextBox);
        }
    }

    void UseTextBox(const Node&, Story& story) {
        // Tables in the box are reduced to their paragraphs. They wait in the outer draft until
        // the paragraph around the box ends.
        std::ranges::move(ParagraphsOf(story), std::back_inserter(draft.textBoxes));
    }

    void ReadNote(const Node& group) {
        if (state.character.Shown()) {
            ReadStory(group, &Reader::UseNote);
        }
    }

    void UseNote(const Node&, Story& story) {
        notes.insert(notes.end(), story.begin(), story.end());
        // Only a note that was marked with chftn uses up a number.
        noteCount += std::exchange(noteIsNumbered, false) ? 1 : 0;
    }

    void ReadMarginal(const Node& group) {
        const std::string_view name = group.Destination();
        // header and headerr both end in r and count as ordinary. A first-page or left-page story
        // is skipped unless titlepg or facingp came before it.
        const bool ofFirstPage = name.ends_with('f');
        const bool ofLeftPages = name.ends_with('l');
        if ((ofFirstPage && !hasTitlePage) || (ofLeftPages && !hasFacingPages)) {
            return;
        }
        ReadStory(group, &Reader::UseMarginal);
    }

    void UseMarginal(const Node& group, Story& story) {
        const std::string_view name = group.Destination();
        const bool ofFirstPage = name.ends_with('f');
        const bool ofLeftPages = name.ends_with('l');
        // Ordinary and special stories are kept apart so that PlaceMarginal can prefer an ordinary
        // one, whatever their order in the file.
        Marginals& marginals = name.starts_with("header") ? headers : footers;
        (ofFirstPage || ofLeftPages ? marginals.special : marginals.ordinary).push_back(std::move(story));
    }

    struct Marginals {
        std::vector<Story> ordinary;
        std::vector<Story> special;
    };

    /// A document has one header and one footer. The words of any others go to its end.
    void PlaceMarginal(const Marginals& marginals, Story& place) {
        // Starting with the empty text drops stories without words. A header repeated in three
        // sections is placed once, the first story with words becomes the header, and different
        // ones go to the notes.
        QSet<QString> seen = {QString()};
        for (const auto* stories : {&marginals.ordinary, &marginals.special}) {
            for (const Story& story : *stories) {
                if (const QString words = WordsOf(story); !seen.contains(words)) {
                    seen.insert(words);
                    Story& target = place.empty() ? place : notes;
                    target.insert(target.end(), story.begin(), story.end());
                }
            }
        }
    }

    /// What the metafiles of one document may take to draw.
    QDeadlineTimer metafileTime{30'000};

    // Members are initialised in the order of their declaration: definitions needs root, and
    // counters needs both, so these three must keep their order.
    const Node root;
    const Definitions definitions;
    ListCounters counters;
    Content content;
    std::vector<Frame> frames;
    State state;
    Draft draft;
    Marginals headers;
    Marginals footers;
    Story notes;
    int noteCount = 0;
    bool noteIsNumbered = false;
    bool inFirstSection = true;
    bool sectionStartsPage = true;
    bool hasTitlePage = false;
    bool hasFacingPages = false;
    std::optional<CharacterProperties> formatted;  ///< What `format` was made from.
    QTextCharFormat format;
};

void Fill(QTextDocument& text, const Story& story) {
    QTextCursor cursor(&text);
    InsertStory(cursor, story);
    // Inserting marks the document as modified, although a document that was just read has no
    // changes to save.
    text.setModified(false);
}

}  // namespace
}  // namespace rtf

RichDocument ReadRtf(const QByteArray& bytes) {
    const rtf::Content content = rtf::Reader(bytes).Read();
    RichDocument document{.page = content.page, .losses = content.losses};
    rtf::Fill(*document.body, content.body);
    rtf::Fill(*document.header, content.header);
    rtf::Fill(*document.footer, content.footer);
    return document;
}

// Uses the body alone. Page setup, header and footer are left out, but notes and surplus headers
// arrive as part of the body.
ReadingLosses InsertRtf(QTextCursor& cursor, const QByteArray& bytes) {
    rtf::Content content = rtf::Reader(bytes).Read();
    InsertStory(cursor, content.body);
    return content.losses;
}

}  // namespace zq
