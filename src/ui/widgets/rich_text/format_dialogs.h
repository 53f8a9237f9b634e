#pragma once

namespace zq {

class AppMisc;
class TextSheet;

// Each lets the user format the selection of a sheet.

void DoFontDialog(TextSheet& sheet, AppMisc& app);
void DoParagraphDialog(TextSheet& sheet, AppMisc& app);
/// Does nothing outside a table.
void DoTableDialog(TextSheet& sheet, AppMisc& app);

}  // namespace zq
