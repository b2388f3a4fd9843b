#pragma once
// How many conversions run at once: as many as keep the machine's cores busy and fit in its
// free memory; the others wait their turn. Plain figures, so that any machine can be posed.

#include <cstdint>
#include <string>
#include <vector>

#include "TaskOptions.h"

struct TMachine {
    int Cores = 1;
    int64_t AvailableBytes = 0;  // memory free for new work (MemAvailable); 0: unknown
};

// The cores this process may run on and the memory the kernel counts as available.
TMachine ThisMachine();
// Where a batch reads the machine from at each start.
using TMachineReading = TMachine (*)();

// What a conversion holds while it runs depends on its largest encoded picture and the
// encoder that encodes it; no encoder (a copy, sound only) holds only the buffers of a job.
struct TConversionLoad {
    int64_t OutputPixels = 0;  // 0: no picture encoded
    std::string VideoEncoder;  // the library's encoder name, e.g. "libx264"
};

// The load of a conversion to `output` from a source of `sourceFrameSize` ("1280x720"),
// which the output keeps unless it names a size of its own.
TConversionLoad LoadOf(const TOutputOptions& output, const std::string& sourceFrameSize);

// Bytes a running conversion of `load` holds at its peak, measured alone on all cores (so
// at most that beside others, whose encoders get fewer threads each).
int64_t ConversionMemory(const TConversionLoad& load);

// What the heaviest of the `queued` conversions holds (ConversionMemory); 0 for none.
int64_t HeaviestMemory(const std::vector<TConversionLoad>& queued);

// The refusal of a conversion of `load` that alone needs more memory than the machine has
// available, in plain words with both figures; empty when it fits or the memory is unknown.
std::string MemoryRefusal(const TMachine& machine, const TConversionLoad& load);

// Asking for this many conversions at once lets the machine decide.
constexpr int kAutomaticAtOnce = -1;
// The share of available memory the conversions at once may hold together: the rest stays
// for the program, the page cache and whatever else runs.
constexpr double kMemoryShare = 0.75;

// Conversions at once for the `queued` ones: `requested` when it is above 0, all of them for
// 0, and for kAutomaticAtOnce as many as the cores keep busy and kMemoryShare of the memory
// holds with the heaviest of them, at least one.
int ConversionsAtOnce(const TMachine& machine, const std::vector<TConversionLoad>& queued,
                      int requested);
