#pragma once
// One start of conversions on the encoder: the tasks queued from their option records, whether
// each began, how each ended and what the start came to. Fed with the encoder's events on the
// main thread; it shows nothing itself, the task list and the command line present it.

#include <map>
#include <string>
#include <vector>

#include "ConversionsAtOnce.h"
#include "FFEncode.h"

// How a task ended: NotStarted while no termination record came for it; CompletedShort when
// it completed but the source ended before its stated length. A task whose output is not
// under its final name when it ends has failed, whatever the encoder said.
enum class TTaskOutcome { NotStarted, Completed, CompletedShort, Failed, Stopped };

struct TTaskRecord {
    TTaskOutcome Outcome = TTaskOutcome::NotStarted;
    bool Begun = false;       // a progress report came
    std::string FailureText;  // why it failed
    std::string OutputName;   // the file it writes
    // Microseconds, -1 when unknown: where the output ends, and the length the source stated.
    int64_t OutputTime = -1, TotalTime = -1;

    bool Completed() const {
        return Outcome == TTaskOutcome::Completed || Outcome == TTaskOutcome::CompletedShort;
    }
};

struct TQueueResult {
    int Task = -1;              // on the encoder; -1 when refused
    bool InputRefused = false;  // the input could not be opened, else the output was refused
    std::string Error;          // the encoder's reason for a refusal
};

struct TBatchCounts {
    int Completed = 0;  // the short ones among them
    int Short = 0;
    int Failed = 0;  // the refused ones among them
    int Stopped = 0;
    int NotStarted = 0;
};

class TConversionBatch {
  public:
    // Only the reference is kept: the encoder may be constructed after the batch. The machine
    // is read now and again at each Clear, so that a long-lived batch sees today's memory.
    explicit TConversionBatch(TFFEncoder& encoder, TMachineReading machine = ThisMachine)
        : encoder_(encoder), readMachine_(machine), machine_(machine()) {}

    // Queues one conversion from a source of `sourceFrameSize` ("1280x720"; empty: unknown).
    // A refused one counts as failed and leaves nothing queued: a task whose output was
    // refused, or that alone needs more memory than the machine has (MemoryRefusal), is
    // removed again with its files. Every task after the first keeps its files closed until
    // it starts, so that a queue of any length holds the files of only the running ones.
    TQueueResult Queue(TInputOptions& input, TOutputOptions& output,
                       const std::string& sourceFrameSize = {}, TCustomDecoder* probe = nullptr);
    // How many of the queued tasks to start at once (ConversionsAtOnce): `requested`, 0 for
    // all, or kAutomaticAtOnce for as many as the machine holds.
    int AtOnce(int requested) const { return ConversionsAtOnce(machine_, loads_, requested); }
    // The memory `atOnce` of the queued tasks hold at most together.
    int64_t MemoryAtOnce(int atOnce) const { return atOnce * HeaviestMemory(loads_); }
    // A conversion refused before it reached the encoder: it counts as failed.
    void Refuse() { ++refused_; }
    // False for a report of a task the batch did not queue.
    bool Progress(const TProgressInfo& info);
    // A task's termination record, judged; null for a task the batch did not queue and for
    // the record of the whole start's end.
    const TTaskRecord* End(const TTerminateInfo& info);
    // The queued tasks by their index on the encoder.
    const std::map<int, TTaskRecord>& Tasks() const { return tasks_; }
    TBatchCounts Counts() const;
    // Forgets every task and refusal, for the next start.
    void Clear();

  private:
    TFFEncoder& encoder_;
    TMachineReading readMachine_;
    TMachine machine_;
    std::vector<TConversionLoad> loads_;  // of the queued tasks
    std::map<int, TTaskRecord> tasks_;
    int refused_ = 0;
};
