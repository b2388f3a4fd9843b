// TVideoListFrm: converting the selected rows, their progress and their end.

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>
#include <thread>

#include "ConversionProgress.h"
#include "ConversionSettings.h"
#include "PfDataAdapter.h"
#include "UnitTools.h"
#include "VideoRate.h"
#include "shell/actions/MainActions.h"
#include "shell/bridges/ExitStop.h"
#include "shell/bridges/QtDispatcher.h"
#include "shell/kit/AtOnceSetting.h"
#include "shell/kit/DesktopServices.h"
#include "shell/kit/Messages.h"
#include "shell/kit/ShellContext.h"
#include "shell/tasks/FRMVideoList.h"

namespace {

void LogFailure(TPfDataAdapter& hub, const std::string& text) {
    hub.LogLine("");
    hub.LogLine(text);
    hub.LogLine("");
}

}  // namespace

void TVideoListFrm::ConnectEncoder() {
    encoder_.OnProgress = [this](TCustomEncoder&, PProgressInfo info) { OnProgress(*info); };
    // Termination records come on delivery threads; they are handled on the main thread, one
    // after another in the order they came, never inside a wait (a stop, a slot of the
    // current item), which would find the rows and the current item changed under it.
    encoder_.OnTerminate = [this](TCustomEncoder&, const TTerminateInfo& info) {
        TQtDispatcher::PostOutsideWaits(this, [this, info] { OnTerminate(info); });
    };
    encoder_.OnVideoOutputHook = [this](TCustomEncoder&, PHookInfo hook) {
        OnVideoOutputHook(*hook);
    };
}

std::string TVideoListFrm::QueueTask(TVideoItemFrm* row) {
    const TMediaInfo& info = row->MediaInfo();
    std::string error;
    const TTrackPlan plan = PlanItemTracks(info, error);
    if (error.empty()) error = TargetSizeRefusal(info);  // said before anything starts
    if (!error.empty()) {
        batch_.Refuse();
        LogFailure(context_.Hub,
                   WindowText(QT_TRANSLATE_NOOP("Window", "***不能进行转换, 错误: ")) +
                       info.SourceName + ": " + error);
        return error;
    }
    TInputOptions input = row->BuildInputOptions();
    TOutputOptions output = row->BuildOutputOptions(context_.Hub.OutputFolder());
    const TQueueResult queued = batch_.Queue(input, output, info.SourceFrameSize);
    if (queued.Task < 0) {
        LogFailure(context_.Hub,
                   (queued.InputRefused
                        ? WindowText(QT_TRANSLATE_NOOP("Window", "***文件打开失败: "))
                        : WindowText(QT_TRANSLATE_NOOP("Window", "***不能进行转换, 错误: "))) +
                       queued.Error);
        return queued.Error;
    }
    const int task = queued.Task;
    row->ClearWarnings();
    row->SetOutputFile(output.FileName);
    std::vector<std::string> warnings = plan.Notices;
    if (const std::string conflict = CopyConflictText(info); !conflict.empty())
        warnings.push_back(conflict);
    for (const std::string& warning : warnings) {
        context_.Hub.LogLine(info.SourceName + ": " + warning);
        row->AddWarning(warning);
    }
    taskMap_[task] = row;
    // Converting from here on, though it waits for its turn and its first progress report.
    row->MediaInfo().Converting = true;
    row->ShowStatus(TTaskStatus::Waiting);
    const TWatermarkEffect* mark = info.Watermark.get();
    watermarks_.resize(size_t(task) + 1);
    if (mark && mark->Applied)
        watermarks_[size_t(task)] = std::make_unique<TWatermarkPainter>(*mark);
    return {};
}

void TVideoListFrm::StartConversion() {
    if (converting_) return;  // the last start has not ended yet
    if (encoder_.Working()) {
        ShowWarning(this, QCoreApplication::translate("Window", "转换中的任务尚未结束,请稍后再试"));
        return;
    }
    batch_.Clear();
    QStringList refused;
    for (const std::string& key : selection_.Keys()) {
        TVideoItemFrm* row = RowOf(key);
        if (!row || !row->MediaInfo().Profile) continue;
        if (const std::string error = QueueTask(row); !error.empty())
            refused << QString::fromStdString(row->MediaInfo().SourceName + ": " + error);
    }
    pausedTime_ = 0;
    runClock_.start();
    encoder_.SetThreadPriority(tpNormal);
    // What the tasks opened (the media libraries among them) now goes only after the exit stop.
    TExitStop::Rearm();
    // Without any task the encoder ends the start at once, and the list returns to idle the
    // way it does after every start.
    const int atOnce = RememberedAtOnce();
    encoder_.StartTask(batch_.AtOnce(atOnce > 0 ? atOnce : kAutomaticAtOnce));
    if (TQuickParamsPort* quick = context_.Ports.QuickParams)
        quick->ResetControlsState(true, false);
    if (TAllParamsPort* all = context_.Ports.AllParams) all->ResetSections(false, false);
    converting_ = true;
    context_.Actions.actRmvItem->setEnabled(false);
    context_.Actions.actClearAll->setEnabled(false);
    // Told once the start is done, so that the message does not hold up the others' start.
    if (!refused.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [this, text = refused.join('\n')] {
                ShowWarning(this, QCoreApplication::translate("Window", "以下文件未能开始转换:") +
                                      '\n' + text);
            },
            Qt::QueuedConnection);
}

int64_t TVideoListFrm::ConvertingTime() const {
    int64_t paused = pausedTime_;
    if (pauseClock_.isValid()) paused += pauseClock_.nsecsElapsed() / 1000;
    return runClock_.nsecsElapsed() / 1000 - paused;
}

void TVideoListFrm::OnProgress(const TProgressInfo& info) {
    const auto entry = taskMap_.find(info.TaskIndex);
    if (entry == taskMap_.end() || !entry->second || info.TotalTime <= 0) return;
    TVideoItemFrm* row = entry->second;
    if (row->MediaInfo().StopRequested) {
        row->ShowStatus(TTaskStatus::Stopping);
        return;
    }
    row->ShowStatus(TTaskStatus::Converting, ProgressPercent(info.OutputTime, info.TotalTime));
    if (info.MeasuringLoudness)
        row->ShowLoudnessMeasure();
    else
        row->ShowRemainingTime(RemainingTime(ConvertingTime(), info.OutputTime, info.TotalTime));
}

void TVideoListFrm::OnTerminate(const TTerminateInfo& info) {
    if (info.TaskIndex < 0) {
        OnAllTasksEnded();
        return;
    }
    const TTaskRecord* task = batch_.End(info);
    if (!task) return;
    std::string source;
    const auto entry = taskMap_.find(info.TaskIndex);
    TVideoItemFrm* row = entry != taskMap_.end() ? entry->second.data() : nullptr;
    if (row) {
        source = row->MediaInfo().SourceName;
        if (task->Completed()) {
            row->ShowStatus(TTaskStatus::Done, 100);
            taskMap_.erase(entry);
            if (selection_.Remove(row->ItemKey())) {
                RefreshHighlights();
                FollowSelection();
            }
        } else {
            row->ShowStatus(task->Outcome == TTaskOutcome::Failed ? TTaskStatus::Failed
                                                                  : TTaskStatus::Stopped);
        }
    }
    const QString prefix = source.empty() ? QString() : QString::fromStdString(source) + ": ";
    if (task->Outcome == TTaskOutcome::Failed)
        ShowWarning(this, prefix + QString::fromStdString(task->FailureText));
    if (task->Outcome == TTaskOutcome::CompletedShort) {
        const QString text =
            prefix +
            QCoreApplication::translate(
                "Window", "源文件在 %1 处就结束了 (标称 %2); 输出文件只包含已有的部分")
                .arg(QString::fromStdString(TPFTools::TimeText(task->OutputTime).substr(0, 8)),
                     QString::fromStdString(TPFTools::TimeText(task->TotalTime).substr(0, 8)));
        context_.Hub.LogLine(text.toStdString());
        if (row) row->AddWarning(text.mid(prefix.size()).toStdString());
        ShowWarning(this, text);
    }
}

void TVideoListFrm::OnAllTasksEnded() {
    converting_ = false;
    TMainActions& actions = context_.Actions;
    actions.actConvert->setEnabled(false);
    actions.actCvtPause->setEnabled(false);
    actions.actCvtStop->setEnabled(false);
    taskMap_.clear();
    ClearSelection();
    actions.actClearAll->setEnabled(true);
    encoder_.ClearTasks();
    watermarks_.clear();
    pauseClock_.invalidate();
    const TBatchCounts counts = batch_.Counts();
    const QString summary =
        QString(QCoreApplication::translate(
                    "Window", "全部任务已结束: %1 个文件转换完成, %2 个失败, %3 个已终止"))
            .arg(counts.Completed)
            .arg(counts.Failed)
            .arg(counts.Stopped);
    context_.Hub.LogLine(summary.toStdString());
    // Only a queue that ran is told; nothing shows when no notification service runs.
    if (counts.Completed + counts.Failed + counts.Stopped > 0)
        NotifyDesktop(QCoreApplication::translate("Window", "转换队列已结束"), summary);
}

void TVideoListFrm::PauseResume(TPauseResume what) {
    const bool pause = what == TPauseResume::Pause;
    if (pause) {
        encoder_.PauseAll();
        if (!pauseClock_.isValid()) pauseClock_.start();
    } else {
        encoder_.ResumeAll();
        if (pauseClock_.isValid()) pausedTime_ += pauseClock_.nsecsElapsed() / 1000;
        pauseClock_.invalidate();
    }
    // The waiting ones still wait.
    for (const auto& [task, row] : taskMap_)
        if (row && encoder_.TaskStarted(task))
            row->ShowStatus(pause ? TTaskStatus::Paused : TTaskStatus::Resumed);
}

void TVideoListFrm::StopConversion() {
    for (const auto& [task, row] : taskMap_)
        if (row) row->MediaInfo().StopRequested = true;
    encoder_.StopAll(true);
    // A task that was ending by itself when the stop came may still be telling its end on its
    // own thread; the encoder is done a moment later.
    while (encoder_.Working() && !encoder_.AllDone()) std::this_thread::yield();
    for (const auto& [task, row] : taskMap_)
        if (row) row->ShowStatus(TTaskStatus::Stopped);
    encoder_.ClearTasks();
    watermarks_.clear();
    context_.Hub.SetCurrentItem(nullptr);
}

void TVideoListFrm::OnVideoOutputHook(THookInfo& hook) {
    // On the task's worker, under the encoder's video hook lock.
    const size_t task = size_t(hook.TaskIndex);
    if (task < watermarks_.size() && watermarks_[task]) watermarks_[task]->Draw(*hook.Bitmap);
}
