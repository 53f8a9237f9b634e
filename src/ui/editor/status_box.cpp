/*
 * Looks up a status code in a fixed table and shows its caption in an info box, with two captions
 * that come from outside the table.
 */
#include "ui/editor/status_box.h"

#include "ui/widgets/controls.h"
#include "ui/widgets/look.h"

namespace zq {
namespace {

using StatusText = std::pair<StatusCode, const char*>;

// Invalid has an entry with an empty caption, so its box stays blank, whereas a code without an
// entry reads "Unknown state". A new code needs a line here.
constexpr StatusText kStatusTexts[] = {
    {StatusCode::Invalid, ""},
    {StatusCode::NotBaselined, "Non-Baselined"},
    {StatusCode::BaselinePending, "Pending Baseline"},
    {StatusCode::BaselineRejected, "Baseline Rejected"},
    {StatusCode::BaselineAccepted, "Baselined"},
    {StatusCode::BaselineWithdrawn, "Baseline Withdrawn"},
    {StatusCode::Open, "Open/Revising"},
    {StatusCode::Pending, "Pending"},
    {StatusCode::Accepted, "Effective"},
    {StatusCode::Rejected, "Rejected"},
    {StatusCode::Withdrawn, "Withdrawn"},
    {StatusCode::Suspended, "Suspended"},
    {StatusCode::ConditionallyAccepted, "Subject to Refund"},
    {StatusCode::ProForma, "Pro Forma"},
};

}  // namespace

QLineEdit* MakeStatusBox(const QString& name, StatusCode status, bool superseded) {
    const auto* known = std::ranges::find(kStatusTexts, status, &StatusText::first);
    // `superseded` is tested first and hides the status caption. `known` is dereferenced only
    // after the test against the end. The tint below goes by the status alone.
    const QString text = superseded                        ? "Superceded"
                         : known == std::end(kStatusTexts) ? "Unknown state"
                                                           : known->second;
    QLineEdit* box = MakeInfoBox(name, text);
    if (status == StatusCode::ProForma) {
        Tint(box, QPalette::Base, kMarkerColor);
    }
    return box;
}

}  // namespace zq
