#pragma once

#include <QProgressBar>

#include "starter/versions.h"
#include "ui/widgets/base_form.h"
#include "ui/widgets/message_list.h"

namespace zq {

/// Shows updates being fetched and installed. It starts and closes by itself.
class ZQUPDATER_PROC final : public baseform {
public:
    ZQUPDATER_PROC(AppMisc& app, std::vector<Update> updates);

    /// What the run refused or could not fetch, and why, a line for each; empty before it ends.
    [[nodiscard]] const QStringList& Refusals() const { return refusals; }

private:
    void Shown() override;
    bool QueryUnload() override { return false; }

    void StartUpdate();
    void UpdateBar(qint64 done, qint64 total);

    const std::vector<Update> updates;
    QStringList refusals;
    edmsg* const edMsg1;
    QProgressBar* const bar;
};

}  // namespace zq
