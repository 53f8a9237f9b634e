#pragma once

#include "platform/richtext/document_builder.h"
#include "tariff/context.h"
#include "tariff/records.h"

// What all documents made of a tariff's sections have in common.

namespace zq {

[[nodiscard]] PageSetup PageSetupOf(const TariffPage& page);

enum class Numbering { System, Company };

/// The number, a blank and the title.
[[nodiscard]] QString HeadingOf(const SectionVersion& section, Numbering numbering = Numbering::System);

/// Adds the heading. The text of a section without a title follows on the same line.
void AddHeading(DocumentBuilder& builder, const SectionVersion& section, TextStyle style,
                Numbering numbering = Numbering::System);

/// Adds a stored text. One that cannot be read is a BadFormat error that names the section.
void AddText(DocumentBuilder& builder, const SectionVersion& section, const QByteArray& text);

}  // namespace zq
