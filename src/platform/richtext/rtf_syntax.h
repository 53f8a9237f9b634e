#pragma once

#include <QByteArray>

#include <optional>
#include <string_view>
#include <vector>

namespace zq::rtf {

/// One piece of an RTF file. Its text points into the file's bytes.
struct Node {
    enum class Kind { Group, Word, Text, Byte, Binary };

    Kind kind = Kind::Group;
    /// A control word or symbol without its backslash, raw bytes, or a group as the file spells it, braces
    /// and all.
    std::string_view text;
    std::optional<int> value;  ///< The number after a word, or the byte of \'hh.
    std::vector<Node> children;

    Node() = default;
    Node(Kind kind, std::string_view text, std::optional<int> value = std::nullopt)
        : kind(kind), text(text), value(value) {}
    Node(Node&&) = default;
    Node& operator=(Node&&) = default;
    /// Copying a tree is never needed, and would recurse as deeply as it nests.
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    /// Takes the tree apart without recursion, however deeply it nests.
    ~Node();

    [[nodiscard]] bool Is(std::string_view word) const { return kind == Kind::Word && text == word; }
    [[nodiscard]] int Number() const { return value.value_or(0); }
    /// For words that switch something: on, unless followed by 0.
    [[nodiscard]] bool On() const { return value != 0; }

    /// Whether a group is marked as one that a reader may skip.
    [[nodiscard]] bool Starred() const { return !children.empty() && children.front().Is("*"); }
    /// The word that opens a group; empty for anything else.
    [[nodiscard]] std::string_view Destination() const;
    /// The first child that is this word or a group opened by it.
    [[nodiscard]] const Node* Find(std::string_view word) const;
    [[nodiscard]] int NumberOf(std::string_view word, int otherwise = 0) const;
};

/// The outermost group. Throws when the bytes are not RTF, end early, or would take more memory than a
/// document may.
[[nodiscard]] Node Parse(const QByteArray& bytes);

}  // namespace zq::rtf
