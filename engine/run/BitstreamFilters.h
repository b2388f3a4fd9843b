#pragma once
// Bitstream filter chains: the pending chain of each stream kind and the chain an output
// stream takes over. The filters are created as soon as they are named; the setup gives them
// their stream parameters.

#include <memory>
#include <string>
#include <vector>

#include "FFApi.h"

struct TBsfFree {
    void operator()(AVBSFContext* context) const { FF.av_bsf_free(&context); }
};
using TBsfPtr = std::unique_ptr<AVBSFContext, TBsfFree>;
using TBsfChain = std::vector<TBsfPtr>;

// Appends the filter named by a "vbsf", "absf" or "sbsf" value: the filter name up to the
// first "=", its options ("key=value:key=value") after it. A value that begins with "=" is
// ignored.
void AppendBitstreamFilter(TBsfChain& chain, const std::string& value);

// The filters a copied stream needs to be read from the container at all: MPEG-TS carries
// no codec headers beside the stream, so MPEG-4 Part 2 pictures take their decoder's headers
// along on every key frame there. (The muxers add Annex B for H.264 and HEVC themselves.)
void AppendContainerFilters(TBsfChain& chain, const AVOutputFormat* format,
                            const AVCodecParameters* parameters);
