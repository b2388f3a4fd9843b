#include "files/EncoderStandIn.h"

#include <cstring>

namespace {

struct TStandIn {
    const char* Encoder;
    const char* StandIn;
};

// libaom encodes the same AV1 several times slower at the same quality, so it is only the
// fallback.
const TStandIn kStandIns[] = {{"libsvtav1", "libaom-av1"}};

}  // namespace

const AVCodec* FindEncoderOrStandIn(const std::string& name, TEncoderLookup lookup) {
    if (const AVCodec* found = lookup(name.c_str())) return found;
    for (const TStandIn& standIn : kStandIns)
        if (name == standIn.Encoder) return lookup(standIn.StandIn);
    return nullptr;
}
