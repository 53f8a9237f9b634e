#pragma once

#include "platform/richtext/document_builder.h"
#include "tariff/context.h"
#include "tariff/records.h"

// What all documents made of a tariff's sections have in common.

namespace zq {

[[nodiscard]] PageSetup PageSetupOf(const TariffPage& page);

/// Puts the page number in the middle of the footer.
void NumberPages(RichDocument& document);

enum class Numbering { System, Company };

/// The number, a blank and the title.
[[nodiscard]] QString HeadingOf(const SectionVersion& section, Numbering numbering = Numbering::System);

/// How a table of contents sets a section off: a top-level one is bold and has room above it, the others are
/// indented by their depth.
[[nodiscard]] TextStyle ContentsStyle(const SectionVersion& section);

/// Adds the heading. The text of a section without a title follows on the same line.
void AddHeading(DocumentBuilder& builder, const SectionVersion& section, TextStyle style,
                Numbering numbering = Numbering::System);
/// Whether AddHeading gives the heading a paragraph of its own.
[[nodiscard]] bool HeadingStandsAlone(const SectionVersion& section);
/// Adds a heading spelled out already, as AddHeading adds a section's.
void AddHeading(DocumentBuilder& builder, const QString& heading, bool standsAlone, TextStyle style);

/// Adds a stored text. One that cannot be read is a BadFormat error that names the section.
void AddText(DocumentBuilder& builder, const SectionVersion& section, const QByteArray& text);

}  // namespace zq
