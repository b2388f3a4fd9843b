#pragma once
// How much of a video stream decodes at the two ends of a file: a cheap check that a stream
// copied into a container reached it in a form that decoders read, where decoding it whole
// would cost what the copy saved.

#include <string>

struct TDecodedShare {
    int Packets = 0;   // of the stream, given to the decoder
    int Pictures = 0;  // that came out of it whole
};

struct TVideoEnds {
    TDecodedShare Start;  // the first packets
    TDecodedShare End;    // from a key frame a little before the end on
};

// Decodes the stream's first packets and its last seconds. False with `error` when the file
// cannot be read or the stream has no decoder.
bool DecodeVideoEnds(const std::string& fileName, int streamIndex, TVideoEnds& ends,
                     std::string& error);
