#pragma once
// H.264 NAL units built bit by bit (their header byte included, emulation prevention bytes
// inserted), for tests of what reads picture order.

#include <string>
#include <vector>

struct TH264Sequence {
    int CountType = 0;  // 0, 1 or 2
    int FrameNumBits = 4, CountLsbBits = 4;
    bool FrameMbsOnly = true;
    int Profile = 100;  // one whose sequence set names its chroma format and bit depths
};

struct TH264Slice {
    // 'I': an IDR picture; 'i', 'P', 'B': reference pictures; 'b': a B-frame that is none.
    char Kind = 'P';
    int CountLsb = 0;
    int FrameNum = 0;
    bool ResetsCount = false;  // memory management operation 5
    // A field of its own (FrameMbsOnly off): the top one, or the bottom one.
    bool Field = false, Bottom = false;
};

std::string SequenceUnit(const TH264Sequence& sequence);
std::string PictureSetUnit();
std::string SliceUnit(const TH264Sequence& sequence, const TH264Slice& slice);

// Units as a packet holds them: after start codes, or after 4-byte lengths.
std::string WithStartCodes(const std::vector<std::string>& units);
std::string WithLengths(const std::vector<std::string>& units);
// A decoder configuration (avcC) holding the parameter sets, with 4-byte lengths.
std::string DecoderConfiguration(const std::string& sequence, const std::string& pictureSet);
