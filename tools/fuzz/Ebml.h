#pragma once
// The elements of a Matroska file's EBML tree, found in damaged files too, so that fixtures
// and the fuzzer can change one element in place.

#include <cstdint>
#include <string>
#include <vector>

struct TEbmlElement {
    uint32_t Id = 0;        // with its length marker, as written (0x1A45DFA3)
    size_t SizeAt = 0;      // first byte of the size field
    int SizeLength = 0;     // bytes of the size field
    size_t DataAt = 0;      // first byte of the payload
    size_t DataLength = 0;  // payload bytes inside the file and the parent
    int Depth = 0;
};

// Ids the fixtures change.
inline constexpr uint32_t kEbmlSamplingFrequency = 0xB5;
inline constexpr uint32_t kEbmlClusterTimestamp = 0xE7;
inline constexpr uint32_t kEbmlTrackType = 0x83;
inline constexpr uint32_t kEbmlPixelWidth = 0xB0;
inline constexpr uint32_t kEbmlPixelHeight = 0xBA;
inline constexpr uint32_t kEbmlBlockDuration = 0x9B;

// Every element met walking the tree from the start, in file order. A payload that overruns
// its parent is cut at the parent's end; the walk of a level stops at an unreadable header.
std::vector<TEbmlElement> EbmlElements(const std::string& bytes);

// The first element with the id, or nullptr.
const TEbmlElement* FindEbmlElement(const std::vector<TEbmlElement>& elements, uint32_t id);

// Rewrites a payload in place, its length kept: a big-endian unsigned number (cut to the
// length), or a float of 4 or 8 bytes.
void SetEbmlUnsigned(std::string& bytes, const TEbmlElement& element, uint64_t value);
void SetEbmlFloat(std::string& bytes, const TEbmlElement& element, double value);

// Rewrites the payload of elements[index] as `value` in `length` bytes, the size fields of
// the element and of its parents following (each keeps its own length; one of unknown size
// stays so). False, the bytes unchanged, when a size field cannot hold its new size. Offsets
// that point past the element (seek entries, cues) are not moved.
bool SetEbmlUnsignedResized(std::string& bytes, const std::vector<TEbmlElement>& elements,
                            size_t index, uint64_t value, size_t length);
