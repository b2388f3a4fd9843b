#include "MatroskaChapters.h"

#include <fcntl.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>
#include <fstream>

namespace {

constexpr uint32_t kEbmlHeader = 0x1A45DFA3, kSegment = 0x18538067, kChapters = 0x1043A770,
                   kEdition = 0x45B9, kAtom = 0xB6, kTimeStart = 0x91, kDisplay = 0x80,
                   kString = 0x85, kLanguage = 0x437C, kCrc32 = 0xBF, kVoid = 0xEC;
// No real size can equal this, since the longest size field carries 56 bits.
constexpr uint64_t kUnknownSize = ~uint64_t(0);
// A chapter's display: its header, the name's header, and the three-letter language.
constexpr size_t kDisplayOverhead = 16;

struct TElement {
    uint32_t Id = 0;
    uint64_t Size = 0;
    size_t HeaderSize = 0;
    size_t Offset = 0;  // of the header, within what was read
    // `bytes` must be the string this element was parsed from, and the size a known one that lies
    // within it, as Children ensures.
    std::string Payload(const std::string& bytes) const {
        return bytes.substr(Offset + HeaderSize, size_t(Size));
    }
};

// An element's header at `at`; false when the bytes end first or do not form one.
bool ReadHeader(const std::string& bytes, size_t at, TElement& element) {
    // The highest set bit of the first byte tells the field's length: 0x1A is 00011010, so four
    // bytes, and 0x45 is 01000101, so two. Zero means no marker within `longest` bits, or a field
    // that runs past the end.
    const auto length = [&](size_t position, int longest) {
        if (position >= bytes.size()) return 0;
        const auto first = uint8_t(bytes[position]);
        for (int n = 1; n <= longest; ++n)
            if (first & (0x80 >> (n - 1))) return position + n <= bytes.size() ? n : 0;
        return 0;
    };
    const int idLength = length(at, 4);
    if (!idLength) return false;
    // The identifier keeps its marker bit, so bytes 45 B9 compare directly with kEdition.
    element.Id = 0;
    for (int i = 0; i < idLength; ++i) element.Id = element.Id << 8 | uint8_t(bytes[at + i]);
    const int sizeLength = length(at + idLength, 8);
    if (!sizeLength) return false;
    // The size loses its marker bit: 40 02 is a two-byte field, 0x40 & 0x3F leaves 0, and the next
    // byte makes it 2. A field whose value bits are all ones, such as FF, means an unknown size.
    uint64_t size = uint8_t(bytes[at + idLength]) & (0xFF >> sizeLength);
    bool allOnes = size == uint64_t(0xFF >> sizeLength);
    for (int i = 1; i < sizeLength; ++i) {
        const auto byte = uint8_t(bytes[at + idLength + i]);
        size = size << 8 | byte;
        allOnes = allOnes && byte == 0xFF;
    }
    element.Size = allOnes ? kUnknownSize : size;
    element.HeaderSize = size_t(idLength + sizeLength);
    element.Offset = at;
    return true;
}

// Stops at the first child that is malformed, of unknown size or longer than the payload, and
// returns those before it. Offsets count from the start of `payload`, so children must be cut from
// that same string.
std::vector<TElement> Children(const std::string& payload) {
    std::vector<TElement> children;
    TElement child;
    for (size_t at = 0; ReadHeader(payload, at, child) && child.Size != kUnknownSize &&
                        at + child.HeaderSize + child.Size <= payload.size();
         at += child.HeaderSize + size_t(child.Size))
        children.push_back(child);
    return children;
}

// Big-endian; no bytes give 0.
uint64_t UnsignedOf(const std::string& bytes) {
    uint64_t value = 0;
    for (const char byte : bytes) value = value << 8 | uint8_t(byte);
    return value;
}

// Twelve bytes hold the longest header, four of identifier and eight of size. Near the end of the
// file fewer arrive, and ReadHeader judges what is there. The flags are cleared first because a
// seek fails on a stream that an earlier short read left in a failed state.
bool HeaderAt(std::istream& in, uint64_t position, TElement& element) {
    std::string bytes(12, '\0');
    in.clear();
    in.seekg(std::streamoff(position));
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    return ReadHeader(bytes, 0, element);
}

// Where the Chapters element of the segment starts; false when there is none.
bool FindChapters(std::istream& in, uint64_t& position, TElement& chapters) {
    TElement element;
    position = 0;
    if (!HeaderAt(in, 0, element) || element.Id != kEbmlHeader) return false;
    position = element.HeaderSize + element.Size;
    if (!HeaderAt(in, position, element) || element.Id != kSegment) return false;
    // Only the segment's header is skipped and its size is not used, so a segment of unknown size
    // can be searched too.
    position += element.HeaderSize;
    while (HeaderAt(in, position, element)) {
        if (element.Id == kChapters) {
            chapters = element;
            return element.Size != kUnknownSize;
        }
        // Without a size there is no way to step to the next sibling, so the search ends here.
        if (element.Size == kUnknownSize) return false;
        position += element.HeaderSize + element.Size;
    }
    return false;
}

std::string ReadAt(std::istream& in, uint64_t position, uint64_t size) {
    // The size is the file's own word: a damaged one may claim terabytes.
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    // `position` is compared before it is subtracted, so the difference cannot wrap.
    if (end < 0 || position > uint64_t(end) || size > uint64_t(end) - position) return {};
    std::string bytes(size_t(size), '\0');
    in.seekg(std::streamoff(position));
    in.read(bytes.data(), std::streamsize(size));
    return in.gcount() == std::streamsize(size) ? bytes : std::string();
}

// The Chapters element's payload, or empty.
std::string ChaptersPayload(std::istream& in, uint64_t& position, TElement& chapters) {
    if (!FindChapters(in, position, chapters)) return {};
    return ReadAt(in, position + chapters.HeaderSize, chapters.Size);
}

// The reverse of ReadHeader's identifier: leading zero bytes are dropped, so 0x45B9 gives two
// bytes and 0xEC one.
std::string IdBytes(uint32_t id) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        if (id >> shift || !bytes.empty()) bytes += char(id >> shift & 0xFF);
    return bytes;
}

// The size in `length` bytes, with its length marker.
std::string SizeBytes(uint64_t size, int length) {
    std::string bytes(size_t(length), '\0');
    // `size` must fit into 7 * length bits, or it would run into the marker. A length above the
    // shortest is valid: 2 in two bytes is 40 02.
    for (int i = length - 1; i >= 0; --i, size >>= 8) bytes[size_t(i)] = char(size & 0xFF);
    bytes[0] = char(uint8_t(bytes[0]) | (0x80 >> (length - 1)));
    return bytes;
}

// The shortest length for `size`. The all-ones value is reserved for unknown sizes, so 126 takes
// one byte but 127 already takes two.
int SizeLength(uint64_t size) {
    int length = 1;
    while (size >= (uint64_t(1) << (7 * length)) - 1) ++length;
    return length;
}

std::string Element(uint32_t id, const std::string& payload) {
    return IdBytes(id) + SizeBytes(payload.size(), SizeLength(payload.size())) + payload;
}

// The common reflected CRC-32. `0 - (crc & 1)` is all ones when the low bit is set and zero
// otherwise, which applies the polynomial without a branch.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A Void element of exactly `room` bytes, or empty when no element is that small.
std::string VoidOf(size_t room) {
    // A longer size field closes the gaps between the shortest forms. For 129 bytes, a one-byte
    // field would leave a payload of 127, which needs two; a two-byte field leaves 126, and 1 + 2
    // + 126 is 129.
    for (int length = 1; length <= 8; ++length) {
        if (room < size_t(1 + length)) return {};
        const uint64_t payload = room - 1 - size_t(length);
        if (SizeLength(payload) <= length)
            return IdBytes(kVoid) + SizeBytes(payload, length) + std::string(size_t(payload), '\0');
    }
    return {};
}

std::string Displays(const TChapterNames& names) {
    std::string displays;
    for (const TChapterName& name : names)
        displays +=
            Element(kDisplay, Element(kString, name.Text) + Element(kLanguage, name.Language));
    return displays;
}

// The edition's payload with new names. Chapters without given names and other children are copied
// byte for byte; a renamed chapter is wrapped anew, so its size field follows its content.
std::string Renamed(const std::string& edition, const std::vector<TChapterNames>& names) {
    std::string payload;
    size_t atom = 0;
    for (const TElement& child : Children(edition)) {
        const std::string bytes = edition.substr(child.Offset, child.HeaderSize + child.Size);
        if (child.Id != kAtom) {
            payload += bytes;
            continue;
        }
        const TChapterNames* given =
            atom < names.size() && !names[atom].empty() ? &names[atom] : nullptr;
        // Counted for chapters that keep their names too, so positions in `names` stay aligned.
        ++atom;
        if (!given) {
            payload += bytes;
            continue;
        }
        const std::string content = child.Payload(edition);
        std::string kept;
        // Chapters nested in this one are copied as ordinary parts: they keep their names and take
        // no position in `names`.
        for (const TElement& part : Children(content))
            if (part.Id != kDisplay)
                kept += content.substr(part.Offset, part.HeaderSize + part.Size);
        payload += Element(kAtom, kept + Displays(*given));
    }
    return payload;
}

}  // namespace

std::map<int64_t, TChapterNames> ReadMatroskaChapterNames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint64_t position = 0;
    TElement chapters;
    const std::string payload = ChaptersPayload(in, position, chapters);
    std::map<int64_t, TChapterNames> found;
    for (const TElement& edition : Children(payload)) {
        if (edition.Id != kEdition) continue;
        const std::string atoms = edition.Payload(payload);
        for (const TElement& atom : Children(atoms)) {
            if (atom.Id != kAtom) continue;
            const std::string content = atom.Payload(atoms);
            int64_t start = 0;
            TChapterNames names;
            for (const TElement& part : Children(content)) {
                if (part.Id == kTimeStart) start = int64_t(UnsignedOf(part.Payload(content)));
                if (part.Id != kDisplay) continue;
                const std::string display = part.Payload(content);
                TChapterName name{"eng", ""};  // the format's default language
                for (const TElement& field : Children(display)) {
                    if (field.Id == kString) name.Text = field.Payload(display);
                    if (field.Id == kLanguage) name.Language = field.Payload(display);
                }
                names.push_back(name);
            }
            // A chapter without a start time is filed under 0, and a later one with the same start
            // replaces the earlier.
            found[start] = names;
        }
        break;  // the first edition only, as the libraries read it
    }
    return found;
}

std::string ChapterTitleWithRoom(const TChapterNames& names) {
    if (names.empty()) return {};
    size_t room = 0;
    // For "Intro" and "Anfang" the room is 5 + 16 + 6 + 16 = 43, so the title is "Intro" and 38
    // spaces.
    for (const TChapterName& name : names) room += name.Text.size() + kDisplayOverhead;
    std::string title = names.front().Text;
    title.resize(std::max(title.size(), room), ' ');
    return title;
}

bool WriteMatroskaChapterNames(const std::string& path, const std::vector<TChapterNames>& names) {
    const int handle = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (handle < 0) return false;
    const bool written = WriteMatroskaChapterNames(handle, names);
    return close(handle) == 0 && written;
}

bool WriteMatroskaChapterNames(int handle, const std::vector<TChapterNames>& names) {
    const int own = handle >= 0 ? fcntl(handle, F_DUPFD_CLOEXEC, 0) : -1;
    if (own < 0) return false;
    __gnu_cxx::stdio_filebuf<char> buffer(own, std::ios::binary | std::ios::in | std::ios::out);
    std::iostream file(&buffer);
    uint64_t position = 0;
    TElement chapters;
    const std::string payload = ChaptersPayload(file, position, chapters);
    if (payload.empty()) return false;
    std::string renamed;
    bool crc = false, firstEdition = true;
    for (const TElement& child : Children(payload)) {
        if (child.Id == kCrc32) {
            crc = true;
        } else if (child.Id == kEdition && firstEdition) {
            renamed += Element(kEdition, Renamed(child.Payload(payload), names));
            firstEdition = false;
        } else {
            renamed += payload.substr(child.Offset, child.HeaderSize + child.Size);
        }
    }
    if (crc) {
        const uint32_t sum = Crc32(renamed);
        std::string little(4, '\0');
        for (int i = 0; i < 4; ++i) little[size_t(i)] = char(sum >> (8 * i) & 0xFF);
        renamed = Element(kCrc32, little) + renamed;
    }
    // The element keeps its room: a size field one byte longer, or a Void element after it,
    // takes up what the new names leave over.
    const size_t room = chapters.HeaderSize + size_t(chapters.Size);
    std::string element;
    for (int length = SizeLength(renamed.size()); length <= 8 && element.empty(); ++length) {
        const std::string sized = IdBytes(kChapters) + SizeBytes(renamed.size(), length) + renamed;
        if (sized.size() == room) element = sized;
        if (sized.size() + 2 <= room) element = sized + VoidOf(room - sized.size());
    }
    if (element.size() != room) return false;
    file.clear();
    file.seekp(std::streamoff(position));
    file.write(element.data(), std::streamsize(element.size()));
    return bool(file.flush());
}
