#include "platform/richtext/rtf_syntax.h"

#include <algorithm>
#include <charconv>

#include "platform/os/error.h"
#include "platform/richtext/rtf.h"

namespace zq {

bool IsRtf(const QByteArray& bytes) {
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return bytes.mid(start, 64).trimmed().startsWith("{\\rtf");
}

namespace rtf {
namespace {

/// What the tree of one document may take. Far beyond any real document, and a clear refusal where a
/// hostile one would otherwise have the system stop the program.
constexpr size_t kMemoryForTree = size_t{1} << 30;
/// A level of nesting costs its node here and, while it is read, the formatting to restore at its end.
constexpr size_t kMemoryPerLevel = 1024;
/// Keeps sums of a few numbers within an int.
constexpr long long kLargestNumber = 500'000'000;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class Parser {
public:
    explicit Parser(const QByteArray& bytes)
        : opening(bytes.constData() + bytes.indexOf('{')),
          at(opening + 1),
          end(bytes.constData() + bytes.size()) {}

    /// Reads the outermost group. Open groups are kept on a stack of our own rather than the call stack, so
    /// that no depth of nesting can overflow it.
    Node Root() {
        std::vector<Node> open(1);
        open.back().text = std::string_view(opening, opening);
        size_t nodes = 1;
        for (;;) {
            const char c = Take();
            if (c == '}') {
                Node group = std::move(open.back());
                open.pop_back();
                group.text = {group.text.data(), at};
                if (open.empty()) {
                    return group;
                }
                open.back().children.push_back(std::move(group));
                continue;
            }
            if (++nodes > kMemoryForTree / sizeof(Node) || open.size() > kMemoryForTree / kMemoryPerLevel) {
                throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                            "The document is too large to read: it would need more than 1 GB of memory.");
            }
            if (c == '{') {
                open.emplace_back().text = std::string_view(at - 1, at - 1);
            } else if (c == '\\') {
                open.back().children.push_back(Control());
            } else if (c != '\r' && c != '\n') {
                open.back().children.push_back(Text());
            }
        }
    }

private:
    const char* Take(std::ptrdiff_t count) {
        if (count < 0 || count > end - at) {
            throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                        "The document is damaged: its end is missing.");
        }
        at += count;
        return at - count;
    }

    char Take() { return *Take(1); }

    Node Text() {
        const char* start = at - 1;
        while (at != end && *at != '\\' && *at != '{' && *at != '}' && *at != '\r' && *at != '\n') {
            ++at;
        }
        return {Node::Kind::Text, {start, at}};
    }

    Node Control() {
        const char* start = at;
        const char first = Take();
        if (IsLetter(first)) {
            return Word(start);
        }
        if (first == '\'') {
            const char* digits = Take(2);
            int byte = '?';
            std::from_chars(digits, at, byte, 16);
            return {Node::Kind::Byte, {}, byte};
        }
        if (first == '\r' || first == '\n') {
            return {Node::Kind::Word, "par"};
        }
        const bool escaped = first == '\\' || first == '{' || first == '}';
        return {escaped ? Node::Kind::Text : Node::Kind::Word, {start, at}};
    }

    Node Word(const char* start) {
        while (at != end && IsLetter(*at)) {
            ++at;
        }
        Node word{Node::Kind::Word, {start, at}};
        long long number = 0;
        if (const char* after = std::from_chars(at, end, number).ptr; after != at) {
            // List ids use the whole range of an int, and have to stay distinct.
            word.value = static_cast<int>(
                word.text == "listid" ? number : std::clamp(number, -kLargestNumber, kLargestNumber));
            at = after;
        }
        if (at != end && *at == ' ') {
            ++at;
        }
        if (word.text == "bin") {
            const char* data = Take(word.Number());
            return {Node::Kind::Binary, {data, at}};
        }
        return word;
    }

    const char* opening;  ///< Of the outermost group.
    const char* at;
    const char* end;
};

}  // namespace

Node::~Node() {
    // Children move to a flat list before they go, so that none is destroyed while it still holds others.
    std::vector<Node> rest = std::move(children);
    while (!rest.empty()) {
        std::vector<Node> grandchildren = std::move(rest.back().children);
        rest.pop_back();
        std::ranges::move(grandchildren, std::back_inserter(rest));
    }
}

std::string_view Node::Destination() const {
    const size_t first = Starred() ? 1 : 0;
    return first < children.size() && children[first].kind == Kind::Word ? children[first].text : "";
}

const Node* Node::Find(std::string_view word) const {
    for (const Node& child : children) {
        if (child.Is(word) || child.Destination() == word) {
            return &child;
        }
    }
    return nullptr;
}

int Node::NumberOf(std::string_view word, int otherwise) const {
    const Node* found = Find(word);
    return found != nullptr ? found->value.value_or(otherwise) : otherwise;
}

Node Parse(const QByteArray& bytes) {
    if (!IsRtf(bytes)) {
        throw Error(ErrorKind::Outside, ErrorNumber::BadFormat, "The document is not in Rich Text Format.");
    }
    return Parser(bytes).Root();
}

}  // namespace rtf
}  // namespace zq
