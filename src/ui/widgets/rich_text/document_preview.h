#pragma once

#include "platform/richtext/formats.h"
#include "ui/widgets/form_entry.h"

namespace zq {

class TextSheet;

/// In what the previews of tariffs and of reports differ.
struct PreviewKind {
    const char* name;
    const char* fileName;  ///< Proposed, with the format's extension.
    const char* jobName;
};
inline constexpr PreviewKind TXGEN{"TXGEN", "Tariff", "ZEMB Tariff"};
inline constexpr PreviewKind TXREPORT{"TXREPORT", "Report", "Report"};

/// Shows a finished document page by page, to be touched up, printed or saved as PDF, Word or HTML.
class DocumentPreview final : public form_entry {
    Q_OBJECT

public:
    /// Opens a preview in place of any earlier one with that caption.
    static DocumentPreview* Open(Workspace& workspace, TariffKey tariff, const PreviewKind& kind,
                                 const QString& caption, RichDocument document);

    DocumentPreview(Workspace& workspace, TariffKey tariff, const PreviewKind& kind, const QString& caption,
                    RichDocument document);

    TextSheet* const oTx;

private:
    void SaveAs(DocumentFormat format, const QString& extension, const QString& done);
    void ShowPageNumber();

    const PreviewKind kind;
    QLabel* const lblPage = MakeLabel({}, "lblPage");
};

}  // namespace zq
