#include "Ebml.h"

#include <cstring>
#include <initializer_list>

namespace {

// Ids are compared with their length marker, as the walk builds them. An unlisted id is still
// recorded, but its payload isn't searched.
bool IsMaster(uint32_t id) {
    for (uint32_t master :
         {0x1A45DFA3u, 0x18538067u, 0x114D9B74u, 0x4DBBu, 0x1549A966u, 0x1654AE6Bu, 0xAEu,
          0xE0u,       0xE1u,       0x1F43B675u, 0xA0u,   0x1C53BB6Bu, 0xBBu,       0xB7u,
          0x1254C367u, 0x7373u,     0x63C0u,     0x67C8u, 0x1043A770u, 0x45B9u,     0xB6u,
          0x80u,       0x6D80u,     0x6240u,     0x5034u})
        if (id == master) return true;
    return false;
}

// The length of a variable-size integer from its first byte; 0 when it has no marker.
int VintLength(unsigned char first, int longest) {
    // The position of the first set bit is the length: 0x81 gives 1, 0x1A gives 4.
    for (int length = 1; length <= longest; ++length)
        if (first & (0x80 >> (length - 1))) return length;
    return 0;
}

// The size stored in an element's size field, and whether it is the "unknown" one.
uint64_t StoredSize(const std::string& bytes, const TEbmlElement& element, bool& unknown) {
    const auto byte = [&](int i) { return static_cast<unsigned char>(bytes[element.SizeAt + i]); };
    uint64_t size = byte(0) & (0xFF >> element.SizeLength);
    unknown = size == (0xFFu >> element.SizeLength);
    for (int i = 1; i < element.SizeLength; ++i) {
        size = size << 8 | byte(i);
        unknown = unknown && byte(i) == 0xFF;
    }
    return size;
}

// False when the size does not fit the element's size field (all ones would read "unknown").
bool StoreSize(std::string& bytes, const TEbmlElement& element, uint64_t size) {
    const int length = element.SizeLength;
    if (size >= (1ull << (7 * length)) - 1) return false;
    const uint64_t field = (1ull << (7 * length)) | size;  // with the length marker
    for (int i = 0; i < length; ++i)
        bytes[element.SizeAt + size_t(i)] = char(field >> (8 * (length - 1 - i)));
    return true;
}

struct TWalk {
    const std::string& Bytes;
    std::vector<TEbmlElement>& Found;

    void Level(size_t at, size_t end, int depth) {
        while (at < end) {
            const auto byte = [&](size_t i) { return static_cast<unsigned char>(Bytes[i]); };
            const int idLength = VintLength(byte(at), 4);
            if (idLength == 0 || at + idLength >= end) return;
            TEbmlElement element;
            for (int i = 0; i < idLength; ++i) element.Id = element.Id << 8 | byte(at + i);
            element.SizeAt = at + idLength;
            element.SizeLength = VintLength(byte(element.SizeAt), 8);
            if (element.SizeLength == 0 || element.SizeAt + element.SizeLength > end) return;
            bool unknown = false;
            const uint64_t size = StoredSize(Bytes, element, unknown);
            element.DataAt = element.SizeAt + element.SizeLength;
            element.DataLength =
                unknown || size > end - element.DataAt ? end - element.DataAt : size_t(size);
            element.Depth = depth;
            Found.push_back(element);
            if (IsMaster(element.Id))
                Level(element.DataAt, element.DataAt + element.DataLength, depth + 1);
            at = element.DataAt + element.DataLength;
        }
    }
};

}  // namespace

std::vector<TEbmlElement> EbmlElements(const std::string& bytes) {
    std::vector<TEbmlElement> found;
    TWalk{bytes, found}.Level(0, bytes.size(), 0);
    return found;
}

const TEbmlElement* FindEbmlElement(const std::vector<TEbmlElement>& elements, uint32_t id) {
    for (const TEbmlElement& element : elements)
        if (element.Id == id) return &element;
    return nullptr;
}

void SetEbmlUnsigned(std::string& bytes, const TEbmlElement& element, uint64_t value) {
    // Fills from the last byte backwards: 0x0102 becomes 00 01 02 in three bytes and 02 in one.
    for (size_t i = element.DataLength; i-- > 0; value >>= 8)
        bytes[element.DataAt + i] = char(value & 0xFF);
}

void SetEbmlFloat(std::string& bytes, const TEbmlElement& element, double value) {
    uint64_t bits = 0;
    // Four bytes take the bits of a float; otherwise those of a double are used, which need eight.
    if (element.DataLength == 4) {
        const float single = float(value);
        uint32_t word = 0;
        std::memcpy(&word, &single, sizeof word);
        bits = word;
    } else {
        std::memcpy(&bits, &value, sizeof bits);
    }
    SetEbmlUnsigned(bytes, element, bits);
}

bool SetEbmlUnsignedResized(std::string& bytes, const std::vector<TEbmlElement>& elements,
                            size_t index, uint64_t value, size_t length) {
    const TEbmlElement& element = elements[index];
    std::string changed = bytes;
    const int64_t growth = int64_t(length) - int64_t(element.DataLength);
    // The parents: the nearest element before it on each level above.
    int depth = element.Depth;
    for (size_t i = index; i-- > 0 && depth > 0;) {
        const TEbmlElement& parent = elements[i];
        if (parent.Depth != depth - 1) continue;
        depth = parent.Depth;
        bool unknown = false;
        const uint64_t size = StoredSize(changed, parent, unknown);
        if (!unknown && !StoreSize(changed, parent, uint64_t(int64_t(size) + growth))) return false;
    }
    if (!StoreSize(changed, element, length)) return false;
    changed.replace(element.DataAt, element.DataLength, std::string(length, '\0'));
    TEbmlElement resized = element;
    resized.DataLength = length;
    SetEbmlUnsigned(changed, resized, value);
    bytes = std::move(changed);
    return true;
}
