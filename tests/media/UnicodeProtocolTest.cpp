#include <gtest/gtest.h>
#include <langinfo.h>
#include <sys/stat.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FFHandles.h"
#include "MediaFixtures.h"
#include "UnicodeProtocol.h"

namespace fs = std::filesystem;

namespace {

// Runs a test under a locale, restoring the previous one afterwards.
class LocaleTest : public ::testing::Test {
  protected:
    void UseLocale(const char* name, const char* charset) {
        if (!std::setlocale(LC_ALL, name)) GTEST_SKIP() << "locale " << name << " is missing";
        // The results depend on the charset, which a locale's name alone does not guarantee.
        ASSERT_STREQ(nl_langinfo(CODESET), charset);
    }
    void SetUp() override {
        // Copied into a string because a later setlocale call may overwrite the text this pointer
        // refers to.
        saved_ = std::setlocale(LC_ALL, nullptr);
        // The plain C locale's charset is ASCII: every Chinese name needs the unicode URL.
        UseLocale("C", "ANSI_X3.4-1968");
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

    std::string saved_;
};

}  // namespace

TEST_F(LocaleTest, NamesOutsideTheCharsetBecomeUnicodeURLs) {
    const struct {
        const char* Name;
        bool Unicode;
    } cases[] = {
        {"/media/video.mkv", false},
        {"/media/视频.mkv", true},
        {"C:/media/视频.mkv", true},
        {"file:视频.mkv", true},
        {"http://例子/视频.mkv", true},
        {"unicode:视频", true},
        // Names that look like URLs are files like any other.
        {"http:127.0.0.1:45678.mkv", false},
        {"tcp:127.0.0.1:45678", false},
        {"S01E01:Pilot.mkv", false},
        {"unicode:utf8:a.mkv", true},
        {"/media/bad-\xff.mkv", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NeedsUnicodeURL(c.Name), c.Unicode) << c.Name;
        const std::string url = FileNameToURL(c.Name);
        EXPECT_EQ(url, c.Unicode ? std::string("unicode:utf8:") + c.Name : c.Name);
        EXPECT_EQ(IsUnicodeURL(url), c.Unicode);
        EXPECT_EQ(URLToFileName(url), c.Name);
    }
}

TEST_F(LocaleTest, AUTF8LocaleCarriesEveryValidName) {
    UseLocale("C.UTF-8", "UTF-8");
    EXPECT_FALSE(NeedsUnicodeURL("/media/视频.mkv"));
    EXPECT_EQ(FileNameToURL("/media/视频.mkv"), "/media/视频.mkv");
    // Even here the invalid byte cannot be carried by the charset, so the prefix is still needed.
    EXPECT_TRUE(NeedsUnicodeURL("/media/bad-\xff.mkv"));
}

TEST(UnicodeURL, RecognisesOnlyTheFullPrefixWithAName) {
    EXPECT_TRUE(IsUnicodeURL("unicode:utf8:a"));
    EXPECT_FALSE(IsUnicodeURL("unicode:utf8:"));
    EXPECT_FALSE(IsUnicodeURL("unicode:utf16:a"));
    EXPECT_FALSE(IsUnicodeURL("Unicode:utf8:a"));
    EXPECT_EQ(URLToFileName("unicode:utf8:视频"), "视频");
    // A file whose name looks like a unicode URL keeps its whole name.
    EXPECT_EQ(FileNameToURL("unicode:utf8:视频"), "unicode:utf8:unicode:utf8:视频");
}

TEST_F(LocaleTest, AURLLongerThanTheLimitIsRefusedRatherThanCut) {
    const std::string plain(kMaxURLLength, 'a');
    EXPECT_EQ(FileNameToURL(plain), plain);
    // One byte over the limit gives an empty string, since a shortened name could mean another
    // file.
    EXPECT_EQ(FileNameToURL(plain + "a"), "");
    // The prefix takes 13 bytes and the Chinese character 3 in UTF-8, so this name's URL has
    // exactly the longest allowed length. The limit thus applies to the URL, not to the name.
    const std::string chinese = "视" + std::string(kMaxURLLength - 13 - 3, 'a');
    EXPECT_EQ(FileNameToURL(chinese).size(), kMaxURLLength);
    EXPECT_EQ(FileNameToURL(chinese + "a"), "");
}

namespace {

// Files with Chinese names, reached through unicode URLs.
class UnicodeFileTest : public LocaleTest {
  protected:
    void SetUp() override {
        // The locale comes first, because the URLs built later depend on it.
        LocaleTest::SetUp();
        REQUIRE_MEDIA_LIBRARIES();
        folder_ = TestFolder() + "unicode/";
        fs::create_directories(folder_);
    }
    std::string URL(const std::string& name) { return FileNameToURL(folder_ + name); }
    std::string Contents(const std::string& name) {
        std::ifstream file(folder_ + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    void Write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a test opens it.
        std::ofstream(folder_ + name, std::ios::binary) << bytes;
    }

    std::string folder_;
};

std::string Little(uint32_t value, int bytes) {
    std::string text;
    // Lowest byte first, as wave files store numbers: 8000 is 0x1F40 and gives 40 1F 00 00 in four
    // bytes.
    for (int i = 0; i < bytes; ++i) text += char(value >> (8 * i));
    return text;
}

// A mono 16-bit 8 kHz wave file.
std::string WaveFile(int samples) {
    std::string data;
    // Little keeps the low two bytes, so the ramp wraps round from sample 1772 on, where 1772 * 37
    // = 65564.
    for (int i = 0; i < samples; ++i) data += Little(uint32_t(i * 37), 2);
    // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the fmt chunk and 8 for the
    // data header make 36, plus the samples.
    return "RIFF" + Little(36 + uint32_t(data.size()), 4) + "WAVE" + "fmt " + Little(16, 4) +
           Little(1, 2) + Little(1, 2) + Little(8000, 4) + Little(16000, 4) + Little(2, 2) +
           Little(16, 2) + "data" + Little(uint32_t(data.size()), 4) + data;
}

int64_t ReadAllPackets(AVFormatContext* context) {
    TPacketPtr packet(FF.av_packet_alloc());
    int64_t bytes = 0;
    while (FF.av_read_frame(context, packet.get()) >= 0) {
        bytes += packet->size;
        // av_read_frame hands over a reference with each packet, which must be released before the
        // packet is used again.
        FF.av_packet_unref(packet.get());
    }
    return bytes;
}

}  // namespace

TEST_F(UnicodeFileTest, WritesSeeksAndReadsAFileWithAChineseName) {
    const std::string url = URL("测试 文件.bin");
    ASSERT_TRUE(IsUnicodeURL(url));

    AVIOContext* out = nullptr;
    ASSERT_EQ(OpenOutputURL(&out, url.c_str(), AVIO_FLAG_WRITE, nullptr), 0);
    FF.avio_write(out, reinterpret_cast<const unsigned char*>("0123456789"), 10);
    EXPECT_EQ(FF.avio_seek(out, 2, SEEK_SET), 2);
    FF.avio_write(out, reinterpret_cast<const unsigned char*>("AB"), 2);
    EXPECT_EQ(CloseOutputURL(&out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Contents("测试 文件.bin"), "01AB456789");

    AVIOContext* in = nullptr;
    ASSERT_EQ(OpenOutputURL(&in, url.c_str(), AVIO_FLAG_READ, nullptr), 0);
    EXPECT_EQ(FF.avio_size(in), 10);
    unsigned char buffer[8] = {};
    EXPECT_EQ(FF.avio_read(in, buffer, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "01AB");
    EXPECT_EQ(FF.avio_seek(in, 3, SEEK_CUR), 7);
    EXPECT_EQ(FF.avio_read(in, buffer, 8), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "789");
    EXPECT_EQ(FF.avio_read(in, buffer, 8), AVERROR_EOF);
    EXPECT_EQ(CloseOutputURL(&in), 0);
}

TEST_F(UnicodeFileTest, OpenFailuresCarryTheSystemError) {
    AVIOContext* pb = nullptr;
    EXPECT_EQ(OpenOutputURL(&pb, URL("缺少.bin").c_str(), AVIO_FLAG_READ, nullptr),
              AVERROR(ENOENT));
    // Writing creates a missing file but not a missing folder.
    EXPECT_EQ(OpenOutputURL(&pb, URL("没有目录/文件.bin").c_str(), AVIO_FLAG_WRITE, nullptr),
              AVERROR(ENOENT));
    EXPECT_EQ(pb, nullptr);
    EXPECT_EQ(OpenOutputURL(&pb, nullptr, AVIO_FLAG_READ, nullptr), AVERROR(EINVAL));

    AVFormatContext* context = nullptr;
    EXPECT_EQ(OpenInputURL(&context, URL("缺少.wav").c_str(), nullptr, nullptr), AVERROR(ENOENT));
    EXPECT_EQ(context, nullptr);
    // Not media: the library refuses it and the caller's context is freed, as the library does.
    Write("不是媒体.wav", std::string(4096, 'z'));
    context = FF.avformat_alloc_context();
    // The exact code is the library's affair, so any negative value will do.
    EXPECT_LT(OpenInputURL(&context, URL("不是媒体.wav").c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(context, nullptr);
}

// An output is a new file: a name taken by a file, a symlink to one, or a dangling symlink is
// refused, and nothing behind it changes.
TEST_F(UnicodeFileTest, OutputsAreCreatedExclusively) {
    Write("已有.bin", "kept");
    fs::create_symlink(folder_ + "已有.bin", folder_ + "链接.bin");
    fs::create_symlink(folder_ + "目标.bin", folder_ + "悬空.bin");
    for (const char* name : {"已有.bin", "链接.bin", "悬空.bin"}) {
        for (const int flags : {AVIO_FLAG_WRITE, AVIO_FLAG_READ_WRITE}) {
            AVIOContext* out = nullptr;
            EXPECT_EQ(OpenOutputURL(&out, URL(name).c_str(), flags, nullptr), AVERROR(EEXIST))
                << name;
            EXPECT_EQ(out, nullptr);
        }
    }
    EXPECT_EQ(Contents("已有.bin"), "kept");
    EXPECT_FALSE(fs::exists(folder_ + "目标.bin"));
}

// Relative names with colons are local files, never a protocol: a name that begins like a
// network address opens the file of that name, and writing one creates it.
TEST_F(UnicodeFileTest, NamesThatLookLikeAddressesAreLocalFiles) {
    const fs::path before = fs::current_path();
    fs::current_path(folder_);
    for (const char* name : {"http:127.0.0.1:9.wav", "S01E01:Pilot.wav", "12:30 news.wav",
                             "unicode:utf8:x.wav", "pipe:0.wav"}) {
        Write(name, WaveFile(800));
        AVFormatContext* context = nullptr;
        EXPECT_EQ(OpenInputURL(&context, FileNameToURL(name).c_str(), nullptr, nullptr), 0) << name;
        if (context) {
            EXPECT_STREQ(context->iformat->name, "wav");
        }
        CloseInputURL(&context);
    }
    AVIOContext* out = nullptr;
    const std::string target = "tcp:127.0.0.1:9";
    ASSERT_EQ(OpenOutputURL(&out, FileNameToURL(target).c_str(), AVIO_FLAG_WRITE, nullptr), 0);
    FF.avio_write(out, reinterpret_cast<const unsigned char*>("abc"), 3);
    EXPECT_EQ(CloseOutputURL(&out), 0);
    fs::current_path(before);
    EXPECT_EQ(Contents(target), "abc");
}

// A FIFO would block the open until a writer came; a folder is no file to read.
TEST_F(UnicodeFileTest, OnlyRegularFilesOpen) {
    ASSERT_EQ(mkfifo((folder_ + "管道.mkv").c_str(), 0600), 0);
    fs::create_directories(folder_ + "目录.mkv");
    for (const auto& [name, error] :
         {std::pair{"管道.mkv", kNotAFileError}, std::pair{"目录.mkv", AVERROR(EISDIR)}}) {
        AVFormatContext* context = nullptr;
        EXPECT_EQ(OpenInputURL(&context, URL(name).c_str(), nullptr, nullptr), error) << name;
        EXPECT_EQ(context, nullptr);
    }
    fs::remove(folder_ + "管道.mkv");
}

TEST_F(UnicodeFileTest, TheFormatLibraryOpensPlainAndChineseNamesAlike) {
    constexpr int kSamples = 12000;
    for (const char* name : {"plain.wav", "声音 文件.wav"}) {
        Write(name, WaveFile(kSamples));
        const std::string url = URL(name);
        // The folder is the same for both names, so the Chinese name alone causes the prefix.
        EXPECT_EQ(IsUnicodeURL(url), std::string(name) != "plain.wav");
        AVFormatContext* context = nullptr;
        ASSERT_EQ(OpenInputURL(&context, url.c_str(), nullptr, nullptr), 0) << name;
        EXPECT_STREQ(context->iformat->name, "wav");
        EXPECT_EQ(URLToFileName(context->url), folder_ + name);
        ASSERT_GE(FF.avformat_find_stream_info(context, nullptr), 0);
        ASSERT_EQ(context->nb_streams, 1u);
        EXPECT_EQ(context->streams[0]->codecpar->sample_rate, 8000);
        // Two bytes a sample: 24000 bytes for 12000 samples, without the header.
        EXPECT_EQ(ReadAllPackets(context), 2 * kSamples) << name;
        // Seeking back goes through the same I/O.
        ASSERT_GE(FF.av_seek_frame(context, -1, 0, AVSEEK_FLAG_BACKWARD), 0);
        // The first pass stopped at the end of the file, so the full count again shows that the
        // seek reached the start.
        EXPECT_EQ(ReadAllPackets(context), 2 * kSamples) << name;
        CloseInputURL(&context);
        EXPECT_EQ(context, nullptr);
    }
}
