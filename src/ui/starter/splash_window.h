#pragma once

#include <QTimer>

#include "starter/status_line.h"
#include "ui/widgets/base_form.h"

namespace zq {

/// The starter's own window. A timer takes it through its steps, the last of which starts the main program.
/// A right-click skips the checks that are left.
class ZQSPLASH final : public baseform {
public:
    explicit ZQSPLASH(AppMisc& app);

private:
    enum class Step { CheckEnv, CheckDownload, CheckUpdate, RunDataEntry, Quit };

    void Shown() override;
    void Destroy() override { Timer1->stop(); }
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    void Schedule(Step step, std::chrono::milliseconds delay);
    static QString StepName(Step step);
    void RunStep();
    void RunTheStep(Step step);
    void OfferDataDownload();
    /// Whether there were any.
    bool DownloadUpdates();

    QLabel* const txtMessage;
    QPushButton* const btnDataDownload;
    QTimer* const Timer1;  ///< Off while a step runs.
    StatusLine status;
    Step cNextStep = Step::CheckEnv;
};

}  // namespace zq
