#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "PfDataService.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The folder is expected without a slash at its end: kCatalogFolder adds one, and the service adds
// one only where it is missing. Both spellings must agree, because the error tests compare whole
// paths built from these constants.
const std::string kBaseDir = TEST_DATA_DIR;
const std::string kFolder = "catalog/";
const std::string kCatalogFolder = kBaseDir + "/" + kFolder;

// The result always holds a list, so List({}) means present but empty and compares unequal to
// kAbsent. The override tables depend on that difference.
TOptionalList List(std::initializer_list<const char*> entries) {
    return TStringList(entries.begin(), entries.end());
}
const TOptionalList kAbsent = std::nullopt;

// The catalog of general.xml, loaded once for the tests that only read it.
const TGeneral& Catalog() {
    // The service is static, so references to its profiles and choices stay valid for every test
    // that uses them. Should loading throw, the static stays uninitialised and the next test to
    // call this tries again.
    static const TPfDataService service = [] {
        TPfDataService s(kBaseDir);
        // The check is not fatal, since a fatal gtest assertion cannot be used in a function that
        // returns a value. A failure is reported in whichever test happens to call Catalog()
        // first.
        EXPECT_TRUE(s.LoadCatalog(kFolder, "general.xml"));
        return s;
    }();
    return service.General();
}

// Relies on general.xml listing this profile first in its first category. The at() calls turn a
// missing entry into an exception, which gtest reports as a failure of the calling test.
const TProfile& FullProfile() {
    return *Catalog().CategoryIndex().at(0).second->Profiles.at(0);
}
// The second profile of the same category. It has no video part, so it serves the tests for absent
// elements.
const TProfile& AudioOnlyProfile() {
    return *Catalog().CategoryIndex().at(0).second->Profiles.at(1);
}

// Scans in list order, so the first of several equal names wins. It throws instead of asserting
// because it must return a reference, which points into the caller's list and lives only as long
// as that list does.
template <typename Choice>
const Choice& ChoiceNamed(const std::vector<std::unique_ptr<Choice>>& choices,
                          const std::string& name) {
    auto it =
        std::find_if(choices.begin(), choices.end(), [&](auto& c) { return c->Name == name; });
    if (it == choices.end()) throw std::runtime_error("no choice " + name);
    return **it;
}

// Copies the names in index order without merging equal ones, so that duplicates and order can be
// compared directly.
std::vector<std::string> CategoryNames(const TGeneral& general) {
    std::vector<std::string> names;
    for (auto& [name, category] : general.CategoryIndex()) names.push_back(name);
    return names;
}

}  // namespace

// The slash is added only when missing, so both spellings of the folder give the same BaseDir.
// Before any load the general name is already "general", the value that the failure table expects
// when the catalog file itself cannot be read or parsed.
TEST(PfDataService, StartsEmptyAndEndsBaseDirWithASlash) {
    TPfDataService service("/opt/brevolt");
    EXPECT_EQ(service.BaseDir(), "/opt/brevolt/");
    EXPECT_EQ(TPfDataService("/opt/brevolt/").BaseDir(), "/opt/brevolt/");
    EXPECT_EQ(service.General().Name(), "general");
    EXPECT_THAT(service.General().CategoryIndex(), IsEmpty());
}

// The index is a sequence, not a map: two categories called "video" both survive, with the empty
// one between them.
TEST(Catalog, KeepsCategoriesInFileOrderDuplicatesIncluded) {
    const TGeneral& general = Catalog();
    EXPECT_EQ(general.Name(), "Test catalog");
    EXPECT_THAT(CategoryNames(general), ElementsAre("video", "empty", "video"));

    // Rows are in file order. An empty viewNameEn stands both for a category without an English
    // name and for one whose English name is empty, since the record does not tell them apart.
    const struct {
        const char *icon, *viewName, *viewNameEn;
        size_t profiles;
    } expected[] = {
        {"0", "常用视频", "General Video", 2}, {"1", "Empty", "", 0}, {"2", "Second", "", 1}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TProfileAdp& category = *general.CategoryIndex()[i].second;
        SCOPED_TRACE(i);
        // The name is held twice, in the index entry and in the category itself, and the two must
        // match.
        EXPECT_EQ(category.Name, general.CategoryIndex()[i].first);
        EXPECT_EQ(category.Icon, expected[i].icon);
        EXPECT_EQ(category.ViewName, expected[i].viewName);
        EXPECT_EQ(category.ViewNameEn, expected[i].viewNameEn);
        EXPECT_EQ(category.Profiles.size(), expected[i].profiles);
    }
}

// A catalog element with nothing in it is a successful load with no categories. A missing element
// is an error instead, as the fail_no_catalog.xml case shows.
TEST(Catalog, EmptyCatalogElementGivesNoCategories) {
    TPfDataService service(kBaseDir);
    EXPECT_TRUE(service.LoadCatalog(kFolder, "empty_catalog.xml"));
    EXPECT_EQ(service.General().Name(), "Empty");
    EXPECT_THAT(service.General().CategoryIndex(), IsEmpty());
}

TEST(Catalog, ReadsTheProfileFile) {
    const TProfile& p = FullProfile();
    EXPECT_EQ(p.UniqueId, "test-full");
    EXPECT_EQ(p.Name, "MP4");
    EXPECT_EQ(p.FullName, "MP4 full");
    EXPECT_EQ(p.Description, "Every kind of choice");
    EXPECT_EQ(p.FullNameEn, "Full MP4");
    EXPECT_EQ(p.DescriptionEn, "All choices");
    EXPECT_EQ(p.Icon, "mp4.png");
    EXPECT_EQ(p.Catalog, "video");
    EXPECT_THAT(p.ExtNames, ElementsAre("mp4", "m4v"));
    EXPECT_EQ(p.DefaultExt, "mp4");
    EXPECT_EQ(p.DefaultVideoCodec, "Plain");
    EXPECT_EQ(p.DefaultAudioCodec, "AAC");
    EXPECT_NE(p.Metadata, nullptr);
    // The order is checked as well as the names, because the test of independent objects takes the
    // first two choices by position.
    std::vector<std::string> names;
    for (auto& v : p.VideoCodecs) names.push_back(v->Name);
    EXPECT_THAT(names,
                ElementsAre("Plain", "EmptyCodec", "SizeTextOnly", "SizeItemsOnly", "Overrides",
                            "NoItemData", "Bare", "BareOverrides", "EmptyLists"));
}

// Missing optional texts become empty strings and a missing metadata element a null pointer, so
// callers must test Metadata before using it.
TEST(Catalog, ProfileWithoutVcodecMetadataOrEnglishTextsHasNone) {
    const TProfile& p = AudioOnlyProfile();
    EXPECT_EQ(p.FullNameEn, "");
    EXPECT_EQ(p.DescriptionEn, "");
    EXPECT_THAT(p.VideoCodecs, IsEmpty());
    EXPECT_EQ(p.DefaultVideoCodec, "");
    EXPECT_EQ(p.Metadata, nullptr);
    ASSERT_EQ(p.AudioCodecs.size(), 1u);
    EXPECT_EQ(p.DefaultAudioCodec, "MP3");
}

TEST(Catalog, VideoChoiceOverrideRules) {
    const TOptionalList fileSizes = List({"QVGA", "VGA"}),
                        fileSizeValues = List({"320x240", "640x480"});
    const TOptionalList fileBitrates = List({"512K", "768K", "1024K"});
    const TOptionalList fileRates = List({"25", "30"});
    const struct {
        const char* choice;
        const char* codec;
        TOptionalList sizeItems, sizeValues;
        const char *size, *defaultSize;
        TOptionalList bitrateItems;
        const char *bitrate, *defaultBitrate;
        TOptionalList rateItems, rateValues;
        const char *rate, *defaultRate;
    } cases[] = {
        {"Plain", "libx264", fileSizes, fileSizeValues, "640x480", "640x480", fileBitrates, "768K",
         "768K", fileRates, fileRates, "25", "25"},
        // A codec override counts even when empty.
        {"EmptyCodec", "", fileSizes, fileSizeValues, "640x480", "640x480", fileBitrates, "768K",
         "768K", fileRates, fileRates, "25", "25"},
        // Without both list attributes the lists come from the codec file, the value not.
        {"SizeTextOnly", "libx264", fileSizes, fileSizeValues, "320x240", "640x480", fileBitrates,
         "768K", "768K", fileRates, fileRates, "25", "25"},
        {"SizeItemsOnly", "libx264", fileSizes, fileSizeValues, "176x144", "640x480", fileBitrates,
         "768K", "768K", fileRates, fileRates, "25", "25"},
        {"NoItemData", "libx264", fileSizes, fileSizeValues, "640x480", "640x480", fileBitrates,
         "768K", "768K", fileRates, fileRates, "50", "25"},
        {"Overrides", "mpeg4", List({"Small", "Big one"}), List({"1x1", "2x2"}), "2x2", "640x480",
         List({"1K", "2K"}), "2K", "768K", List({"x"}), List({"y"}), "y", "25"},
        {"Bare", "mpeg1video", kAbsent, kAbsent, "", "", kAbsent, "", "", kAbsent, kAbsent, "", ""},
        // The bitrate override carries items (empty); size and frame rate have no lists anywhere.
        {"BareOverrides", "mpeg1video", kAbsent, kAbsent, "9x9", "", List({}), "3K", "",
         List({"p"}), List({"q"}), "q", ""},
        // Present elements with empty attributes give empty lists, not absent ones.
        {"EmptyLists", "flv", List({}), List({}), "", "", List({}), "768K", "768K", kAbsent,
         kAbsent, "", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.choice);
        const TVideoCodec& v = ChoiceNamed(FullProfile().VideoCodecs, c.choice);
        EXPECT_EQ(v.Codec, c.codec);
        EXPECT_EQ(v.SizeItems, c.sizeItems);
        EXPECT_EQ(v.SizeValues, c.sizeValues);
        EXPECT_EQ(v.Size, c.size);
        EXPECT_EQ(v.DefaultSize, c.defaultSize);
        EXPECT_EQ(v.BitrateItems, c.bitrateItems);
        EXPECT_EQ(v.Bitrate, c.bitrate);
        EXPECT_EQ(v.DefaultBitrate, c.defaultBitrate);
        EXPECT_EQ(v.FrameRateItems, c.rateItems);
        EXPECT_EQ(v.FrameRateValues, c.rateValues);
        EXPECT_EQ(v.FrameRate, c.rate);
        EXPECT_EQ(v.DefaultFrameRate, c.defaultRate);
        EXPECT_EQ(v.CurrentAspect, "");
    }
}

TEST(Catalog, ZoomAspectLevelAndFlagsComeFromTheCodecFile) {
    const TVideoCodec& v = ChoiceNamed(FullProfile().VideoCodecs, "Overrides");
    EXPECT_EQ(v.ZoomItems, List({"Letterbox", "Crop"}));
    EXPECT_EQ(v.ZoomValues, List({"1", "2"}));
    EXPECT_EQ(v.Zoom, "1");
    EXPECT_EQ(v.AspectItems, List({"Auto", "16:9"}));
    EXPECT_EQ(v.AspectValues, List({"ignore_me", "16:9"}));
    EXPECT_EQ(v.Aspect, "ignore_me");
    EXPECT_EQ(v.CurrentAspect, "");
    EXPECT_EQ(v.LevelItems, List({"3.0", "3.1"}));
    EXPECT_EQ(v.Level, "3.1");
    EXPECT_TRUE(v.SameQuality);
    EXPECT_TRUE(v.TwoPass);

    const TVideoCodec& bare = ChoiceNamed(FullProfile().VideoCodecs, "Bare");
    EXPECT_EQ(bare.ZoomItems, kAbsent);
    EXPECT_EQ(bare.ZoomValues, kAbsent);
    EXPECT_EQ(bare.AspectItems, kAbsent);
    EXPECT_EQ(bare.LevelItems, kAbsent);
    EXPECT_FALSE(bare.SameQuality);
    EXPECT_FALSE(bare.TwoPass);

    // same_quality "0" is non-empty text; an empty pass element leaves the flag clear.
    const TVideoCodec& empty = ChoiceNamed(FullProfile().VideoCodecs, "EmptyLists");
    EXPECT_TRUE(empty.SameQuality);
    EXPECT_FALSE(empty.TwoPass);
}

TEST(Catalog, AudioChoiceRules) {
    const TOptionalList fileRates = List({"22050", "44100"});
    const struct {
        const TProfile& profile;
        const char* choice;
        const char* codec;
        TOptionalList bitrateItems;
        const char *bitrate, *defaultBitrate;
        TOptionalList rateItems;
        const char *rate, *defaultRate;
        TOptionalList channelItems, channelValues;
        const char *channels, *cbrVbr, *vbrQuality;
        TOptionalList cbrVbrItems, vbrQualityItems;
    } cases[] = {
        {FullProfile(), "AAC", "aac", List({"64K", "128K", "192K"}), "128K", "128K", fileRates,
         "44100", "44100", List({"Mono", "Stereo"}), List({"1", "2"}), "2", "CBR", "2",
         List({"CBR", "VBR"}), List({"1", "2", "3"})},
        {FullProfile(), "AACOverrides", "aac", List({"96K", "128K"}), "96K", "128K", fileRates,
         "48000", "44100", List({"Mono", "Stereo"}), List({"1", "2"}), "2", "CBR", "2",
         List({"CBR", "VBR"}), List({"1", "2", "3"})},
        {AudioOnlyProfile(), "MP3", "libmp3lame", kAbsent, "", "", kAbsent, "", "", kAbsent,
         kAbsent, "", "", "", kAbsent, kAbsent},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.choice);
        const TAudioCodec& a = ChoiceNamed(c.profile.AudioCodecs, c.choice);
        EXPECT_EQ(a.Codec, c.codec);
        EXPECT_EQ(a.BitrateItems, c.bitrateItems);
        EXPECT_EQ(a.Bitrate, c.bitrate);
        EXPECT_EQ(a.DefaultBitrate, c.defaultBitrate);
        EXPECT_EQ(a.SampleRateItems, c.rateItems);
        EXPECT_EQ(a.SampleRate, c.rate);
        EXPECT_EQ(a.DefaultSampleRate, c.defaultRate);
        EXPECT_EQ(a.ChannelItems, c.channelItems);
        EXPECT_EQ(a.ChannelValues, c.channelValues);
        EXPECT_EQ(a.Channels, c.channels);
        EXPECT_EQ(a.DefaultChannels, c.channels);
        EXPECT_EQ(a.CbrVbrItems, c.cbrVbrItems);
        EXPECT_EQ(a.CbrVbr, c.cbrVbr);
        EXPECT_EQ(a.VbrQualityItems, c.vbrQualityItems);
        EXPECT_EQ(a.VbrQuality, c.vbrQuality);
    }
}

TEST(Catalog, EachReferenceGivesIndependentObjects) {
    const TProfile& p = FullProfile();
    // Both read video_full.xml; the override of one leaves the other as the file has it.
    const TVideoCodec &plain = *p.VideoCodecs[0], &emptyCodec = *p.VideoCodecs[1];
    EXPECT_EQ(plain.Codec, "libx264");
    EXPECT_EQ(emptyCodec.Codec, "");
    EXPECT_EQ(plain.Size, "640x480");
    EXPECT_EQ(emptyCodec.Size, "640x480");
    const TAudioCodec &aac = *p.AudioCodecs[0], &aacOverrides = *p.AudioCodecs[1];
    EXPECT_EQ(aac.Bitrate, "128K");
    EXPECT_EQ(aac.SampleRate, "44100");
    EXPECT_EQ(aacOverrides.Bitrate, "96K");
    EXPECT_EQ(aacOverrides.SampleRate, "48000");
    // audio_only.xml is referenced by two categories: each holds it in full.
    const TProfile& first = AudioOnlyProfile();
    const TProfile& second = *Catalog().CategoryIndex().at(2).second->Profiles.at(0);
    EXPECT_EQ(second.UniqueId, first.UniqueId);
    ASSERT_EQ(second.AudioCodecs.size(), first.AudioCodecs.size());
    EXPECT_EQ(second.AudioCodecs[0]->Codec, first.AudioCodecs[0]->Codec);
}

// A search from the front stops at the first "video", whose view name differs from the "Second" of
// the later one. Code that looks up by name thus never reaches the duplicate.
TEST(Catalog, LookupByDuplicateNameFindsTheFirst) {
    const auto& index = Catalog().CategoryIndex();
    auto it = std::find_if(index.begin(), index.end(), [](auto& e) { return e.first == "video"; });
    ASSERT_NE(it, index.end());
    EXPECT_EQ(it->second->ViewName, "常用视频");
}

TEST(Catalog, FailureNamesFileAndNodeAndKeepsCompletedCategories) {
    const struct {
        const char* catalogFile;
        std::string failingFile;  // relative to the catalog folder
        std::vector<std::string> inMessage;
        std::vector<std::string> categoriesLeft;
        const char* name;
    } cases[] = {
        {"nope.xml", "nope.xml", {"cannot read the file", "File was not found"}, {}, "general"},
        {"fail_malformed_catalog.xml",
         "fail_malformed_catalog.xml",
         {"not well-formed XML", "Start-end tags mismatch", "at offset"},
         {},
         "general"},
        {"fail_no_catalog.xml",
         "fail_no_catalog.xml",
         {"required node /general/catalog is missing"},
         {},
         "No catalog"},
        {"fail_category_attribute.xml",
         "fail_category_attribute.xml",
         {"required node /general/catalog/category[2]/@viewname is empty"},
         {"ok"},
         "Failing"},
        {"fail_missing_file.xml",
         "profiles/missing.xml",
         {"cannot read the file"},
         {"ok"},
         "Failing"},
        {"fail_malformed_xml.xml",
         "profiles/malformed.xml",
         {"Start-end tags mismatch", "at offset"},
         {"ok"},
         "Failing"},
        {"fail_missing_node.xml",
         "profiles/no_full_name.xml",
         {"required node /profile/full_name is missing"},
         {"ok"},
         "Failing"},
        {"fail_empty_node.xml",
         "profiles/empty_desc.xml",
         {"required node /profile/desc is empty"},
         {"ok"},
         "Failing"},
        {"fail_choice_href.xml",
         "profiles/choice_without_href.xml",
         {"required node /profile/vcodec/item/@href is missing"},
         {"ok"},
         "Failing"},
        {"fail_vcodec_default.xml",
         "profiles/vcodec_without_default.xml",
         {"required node /profile/vcodec/@default is missing"},
         {"ok"},
         "Failing"},
        // The codec file's codec is required even when the choice overrides it.
        {"fail_codec_element.xml",
         "codecs/no_codec.xml",
         {"required node /video/vcodec/codec is missing"},
         {"ok"},
         "Failing"},
        {"fail_item_data.xml",
         "codecs/no_item_data.xml",
         {"required node /audio/acodec/channels/@item_data is missing"},
         {"ok"},
         "Failing"},
        // A value holding a line break would become a second engine option.
        {"fail_codec_line_break.xml",
         "codecs/codec_line_break.xml",
         {":3: /audio/acodec/codec holds a line break"},
         {"ok"},
         "Failing"},
        {"fail_override_line_break.xml",
         "profiles/override_line_break.xml",
         {":10: /profile/acodec/item/bitrate holds a line break"},
         {"ok"},
         "Failing"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.catalogFile);
        TPfDataService service(kBaseDir);
        std::string message;
        try {
            service.LoadCatalog(kFolder, c.catalogFile);
            ADD_FAILURE() << "no error";
        } catch (const TCatalogError& error) {
            message = error.what();
        }
        EXPECT_THAT(message, HasSubstr(kCatalogFolder + c.failingFile + ":"));
        for (auto& part : c.inMessage) EXPECT_THAT(message, HasSubstr(part));
        EXPECT_EQ(CategoryNames(service.General()), c.categoriesLeft);
        EXPECT_EQ(service.General().Name(), c.name);
    }
}

// The first category is complete before the second fails on a profile without a full name. Nothing
// of the second may remain, neither its entry in the index nor a profile added to the first.
TEST(Catalog, FailedCategoryIsDiscardedWithItsProfiles) {
    TPfDataService service(kBaseDir);
    EXPECT_THROW(service.LoadCatalog(kFolder, "fail_missing_node.xml"), TCatalogError);
    ASSERT_EQ(service.General().CategoryIndex().size(), 1u);
    const TProfileAdp& ok = *service.General().CategoryIndex()[0].second;
    EXPECT_EQ(ok.ViewName, "Ok");
    ASSERT_EQ(ok.Profiles.size(), 1u);
    EXPECT_EQ(ok.Profiles[0]->Name, "MP3");
}

// The table above looks only for parts of the text. Here the whole message is fixed: full path,
// colon, space, then the node's path and what is wrong with it.
TEST(Catalog, RequiredNodeMessageIsExact) {
    TPfDataService service(kBaseDir);
    try {
        service.LoadCatalog(kFolder, "fail_missing_node.xml");
        FAIL() << "no error";
    } catch (const TCatalogError& error) {
        EXPECT_STREQ(error.what(), (kCatalogFolder +
                                    "profiles/no_full_name.xml: required node /profile/full_name "
                                    "is missing")
                                       .c_str());
    }
}

// A catalog file that is a folder or a pipe is refused at once instead of read (a pipe
// without a writer would keep the loader waiting for ever).
TEST(Catalog, RefusesWhatIsNotARegularFile) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path base = fs::temp_directory_path() / ("catalog-" + std::to_string(getpid()));
    // Both names end in .xml like real catalog files, so only the kind of file can be the reason
    // for refusal.
    fs::create_directories(base / "Profile" / "folder.xml");
    // Fatal, because without the pipe the second round would test a missing file and get a
    // different error.
    ASSERT_EQ(mkfifo((base / "Profile" / "pipe.xml").c_str(), 0600), 0);
    for (const char* name : {"folder.xml", "pipe.xml"}) {
        TPfDataService service(base.string());
        try {
            service.LoadCatalog("Profile/", name);
            ADD_FAILURE() << name << ": no error";
        } catch (const TCatalogError& error) {
            EXPECT_EQ(std::string(error.what()),
                      (base / "Profile" / name).string() + ": not a regular file");
        }
    }
    fs::remove_all(base);
}
