// Invariants of the profile catalog that ships with the program: the views and the
// conversion-settings build rely on them, and the loader does not check them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "CatalogText.h"
#include "PfDataService.h"
#include "ValueText.h"

namespace {

class ShippedCatalog : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        service_ = std::make_unique<TPfDataService>(SHIPPED_DATA_DIR);
        try {
            service_->LoadCatalog("Profile/", "general.xml");
        } catch (const TCatalogError& e) {
            loadError_ = e.what();
        }
    }
    static void TearDownTestSuite() { service_.reset(); }
    // The load fails on any unresolved href or missing node; the other checks need a catalog.
    void SetUp() override { ASSERT_EQ(loadError_, "") << "the shipped catalog does not load"; }

    static const TGeneral::TCategoryIndex& Categories() {
        return service_->General().CategoryIndex();
    }
    static std::vector<const TProfile*> Profiles() {
        std::vector<const TProfile*> all;
        for (const auto& [name, category] : Categories())
            for (const auto& profile : category->Profiles) all.push_back(profile.get());
        return all;
    }

    static const TGeneral& Catalog() { return service_->General(); }

  private:
    static inline std::unique_ptr<TPfDataService> service_;
    static inline std::string loadError_;
};

bool Contains(const TOptionalList& list, const std::string& value) {
    return list && std::find(list->begin(), list->end(), value) != list->end();
}

template <typename Choice>
bool HasChoice(const std::vector<std::unique_ptr<Choice>>& choices, const std::string& name) {
    return std::any_of(choices.begin(), choices.end(),
                       [&](const auto& choice) { return choice->Name == name; });
}

template <typename Choice>
void ExpectUniqueNames(const std::vector<std::unique_ptr<Choice>>& choices) {
    std::set<std::string> names;
    for (const auto& choice : choices)
        EXPECT_TRUE(names.insert(choice->Name).second) << "choice name twice: " << choice->Name;
}

// Both lists of a pair exist together, have equal lengths, and hold the current value.
void ExpectPair(const char* what, const TOptionalList& items, const TOptionalList& values,
                const std::string& current) {
    SCOPED_TRACE(what);
    ASSERT_EQ(items.has_value(), values.has_value());
    if (!items) return;
    EXPECT_FALSE(items->empty());
    EXPECT_EQ(items->size(), values->size());
    EXPECT_TRUE(Contains(values, current)) << "current value " << current;
}

// Bitrates read "<number>K" from lowest to highest: the quick panel takes the first as
// low quality and the last as high quality.
void ExpectBitrates(const TOptionalList& bitrates, const std::string& current) {
    SCOPED_TRACE("bitrate");
    ASSERT_TRUE(bitrates);
    ASSERT_FALSE(bitrates->empty());
    static const std::regex form("[1-9][0-9]*K");
    int previous = 0;
    for (const auto& bitrate : *bitrates) {
        EXPECT_TRUE(std::regex_match(bitrate, form)) << bitrate;
        const int number = BitrateNumber(bitrate, 0);
        EXPECT_GT(number, previous) << bitrate << " does not ascend";
        previous = number;
    }
    EXPECT_TRUE(Contains(bitrates, current)) << "current value " << current;
}

bool IsNumber(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A copy choice writes the source's own packets: it offers nothing but the source's values.
void ExpectCopyChoice(const TVideoCodec& choice) {
    const TStringList keep{kIgnoreValue};
    EXPECT_EQ(choice.SizeValues, keep);
    EXPECT_EQ(choice.FrameRateValues, keep);
    EXPECT_EQ(choice.AspectValues, keep);
    EXPECT_FALSE(choice.BitrateItems);
}

void ExpectVideoChoice(const TVideoCodec& choice) {
    SCOPED_TRACE("video choice " + choice.Name);
    EXPECT_NE(choice.Codec, "");
    if (choice.Codec == "copy") return ExpectCopyChoice(choice);
    ExpectPair("size", choice.SizeItems, choice.SizeValues, choice.Size);
    ASSERT_TRUE(choice.SizeValues);
    // H.263 encodes only its five standard sizes, so keeping the source size would fail.
    if (choice.Codec != "h263") {
        EXPECT_TRUE(Contains(choice.SizeValues, kIgnoreValue)) << "no keep-source size";
    }
    static const std::regex form("[0-9]+x[0-9]+");
    for (const auto& size : *choice.SizeValues) {
        if (size == kIgnoreValue) continue;
        const auto parsed = ParseFrameSize(size);
        EXPECT_TRUE(std::regex_match(size, form) && parsed && parsed->Width % 2 == 0 &&
                    parsed->Height % 2 == 0)
            << "frame size " << size;
    }
    ExpectBitrates(choice.BitrateItems, choice.Bitrate);
    ExpectPair("frame rate", choice.FrameRateItems, choice.FrameRateValues, choice.FrameRate);
    ExpectPair("aspect", choice.AspectItems, choice.AspectValues, choice.Aspect);
    ExpectPair("zoom", choice.ZoomItems, choice.ZoomValues, choice.Zoom);
}

// Sample rate and channels must be numbers: the build replaces anything else by 22050 Hz
// and stereo without telling anyone.
void ExpectAudioChoice(const TAudioCodec& choice) {
    SCOPED_TRACE("audio choice " + choice.Name);
    EXPECT_NE(choice.Codec, "");
    if (choice.Codec == "copy") {
        EXPECT_FALSE(choice.SampleRateItems || choice.ChannelItems || choice.BitrateItems);
        return;
    }
    ASSERT_TRUE(choice.SampleRateItems);
    for (const auto& rate : *choice.SampleRateItems)
        EXPECT_TRUE(IsNumber(rate)) << "sample rate " << rate;
    EXPECT_TRUE(Contains(choice.SampleRateItems, choice.SampleRate))
        << "sample rate " << choice.SampleRate;
    ExpectPair("channels", choice.ChannelItems, choice.ChannelValues, choice.Channels);
    ASSERT_TRUE(choice.ChannelValues);
    for (const auto& channels : *choice.ChannelValues) EXPECT_TRUE(IsNumber(channels)) << channels;
    if (choice.BitrateItems) ExpectBitrates(choice.BitrateItems, choice.Bitrate);
}

TEST_F(ShippedCatalog, CategoriesShareTheNineIcons) {
    ASSERT_GE(Categories().size(), 9u);
    std::set<std::string> icons, names;
    // The chooser joins name, icon and view name with commas and splits them again.
    static const std::regex plain("[^,\\s\"]+");
    for (const auto& [name, category] : Categories()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "a lookup by name would find the first only";
        icons.insert(category->Icon);
        for (const auto& text : {category->Name, category->Icon, category->ViewName})
            EXPECT_TRUE(std::regex_match(text, plain)) << "'" << text << "'";
        EXPECT_FALSE(category->Profiles.empty());
    }
    EXPECT_EQ(icons, (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
}

// Plain ASCII: no Chinese word or full-width punctuation is left in an English text.
void ExpectEnglish(const std::string& text, const char* what) {
    EXPECT_FALSE(text.empty()) << "no English " << what;
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; }))
        << what << " '" << text << "'";
}

void ExpectEnglishItems(const TOptionalList& items, const char* what) {
    if (items)
        for (const auto& item : *items) ExpectEnglish(ShownItem(item), what);
}

// Every category and profile has its English texts, and every value entry the command line
// tells reads English.
TEST_F(ShippedCatalog, EveryNameAndDescriptionHasAnEnglishOne) {
    std::set<std::string> categoryNames, profileNames;
    for (const auto& [name, category] : Categories()) {
        SCOPED_TRACE(name);
        ExpectEnglish(category->ViewNameEn, "category name");
        EXPECT_TRUE(categoryNames.insert(category->ViewNameEn).second) << category->ViewNameEn;
    }
    for (const TProfile* profile : Profiles()) {
        SCOPED_TRACE(profile->UniqueId);
        ExpectEnglish(profile->FullNameEn, "profile name");
        ExpectEnglish(profile->DescriptionEn, "description");
        EXPECT_TRUE(profileNames.insert(profile->FullNameEn).second) << profile->FullNameEn;
        for (const auto& v : profile->VideoCodecs) {
            ExpectEnglishItems(v->SizeItems, "size");
            ExpectEnglishItems(v->FrameRateItems, "frame rate");
            ExpectEnglishItems(v->AspectItems, "aspect");
        }
        for (const auto& a : profile->AudioCodecs) ExpectEnglishItems(a->ChannelItems, "channels");
    }
}

TEST_F(ShippedCatalog, ProfilesAreDistinctAndTheirDefaultsExist) {
    const auto profiles = Profiles();
    EXPECT_GE(profiles.size(), 30u);
    std::set<std::string> ids, fullNames;
    static const std::regex idForm("[a-z0-9]+(-[a-z0-9]+)*");
    for (const TProfile* profile : profiles) {
        SCOPED_TRACE(profile->UniqueId);
        EXPECT_TRUE(std::regex_match(profile->UniqueId, idForm));
        EXPECT_TRUE(ids.insert(profile->UniqueId).second) << "unique_id twice";
        EXPECT_TRUE(fullNames.insert(profile->FullName).second)
            << "full name twice: " << profile->FullName;
        EXPECT_NE(
            std::find(profile->ExtNames.begin(), profile->ExtNames.end(), profile->DefaultExt),
            profile->ExtNames.end())
            << "default extension " << profile->DefaultExt;
        // Audio-only profiles have no video choice; every profile has sound.
        if (!profile->VideoCodecs.empty()) {
            EXPECT_TRUE(HasChoice(profile->VideoCodecs, profile->DefaultVideoCodec))
                << profile->DefaultVideoCodec;
        }
        ASSERT_FALSE(profile->AudioCodecs.empty());
        EXPECT_TRUE(HasChoice(profile->AudioCodecs, profile->DefaultAudioCodec))
            << profile->DefaultAudioCodec;
        ExpectUniqueNames(profile->VideoCodecs);
        ExpectUniqueNames(profile->AudioCodecs);
    }
}

TEST_F(ShippedCatalog, EveryChoiceOffersValidValueLists) {
    for (const TProfile* profile : Profiles()) {
        SCOPED_TRACE(profile->UniqueId);
        for (const auto& choice : profile->VideoCodecs) ExpectVideoChoice(*choice);
        for (const auto& choice : profile->AudioCodecs) ExpectAudioChoice(*choice);
    }
}

// Disc outputs take their television norm from the video choice's name.
// A copy profile has a re-encoding choice of each kind for the tracks its container refuses.
TEST_F(ShippedCatalog, CopyProfilesOfferAReEncodingFallback) {
    int copies = 0;
    for (const TProfile* profile : Profiles()) {
        const auto copiesFirst = [](const auto& choices) {
            return !choices.empty() && choices.front()->Codec == "copy";
        };
        if (!copiesFirst(profile->VideoCodecs)) continue;
        SCOPED_TRACE(profile->UniqueId);
        ++copies;
        EXPECT_EQ(profile->DefaultVideoCodec, profile->VideoCodecs.front()->Name);
        ASSERT_TRUE(copiesFirst(profile->AudioCodecs));
        EXPECT_EQ(profile->DefaultAudioCodec, profile->AudioCodecs.front()->Name);
        ASSERT_GE(profile->VideoCodecs.size(), 2u);
        ASSERT_GE(profile->AudioCodecs.size(), 2u);
        EXPECT_NE(profile->VideoCodecs[1]->Codec, "copy");
        EXPECT_NE(profile->AudioCodecs[1]->Codec, "copy");
    }
    EXPECT_EQ(copies, 4) << "MP4, MKV, MOV and TS";
}

TEST_F(ShippedCatalog, DiscProfilesOfferPalAndNtsc) {
    const std::set<std::string> discExts{"vcd", "svcd", "dvd"};
    std::set<std::string> found;
    for (const TProfile* profile : Profiles()) {
        if (!discExts.count(profile->DefaultExt)) continue;
        SCOPED_TRACE(profile->UniqueId);
        found.insert(profile->DefaultExt);
        ASSERT_EQ(profile->VideoCodecs.size(), 2u);
        EXPECT_TRUE(HasChoice(profile->VideoCodecs, "PAL"));
        EXPECT_TRUE(HasChoice(profile->VideoCodecs, "NTSC"));
    }
    EXPECT_EQ(found, discExts);
}

// AV1 for archiving and the web: SVT-AV1 in each container that carries AV1, with the
// container's usual sound.
TEST_F(ShippedCatalog, AV1ProfilesPairSvtAv1WithTheContainersAudio) {
    struct TCase {
        const char* Id;
        const char* Ext;
        const char* AudioCodec;
    };
    const TCase cases[] = {
        {"mkv-av1", "mkv", "libopus"}, {"webm-av1", "webm", "libopus"}, {"mp4-av1", "mp4", "aac"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        const TProfile* profile = FindProfile(Catalog(), c.Id);
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->DefaultExt, c.Ext);
        ASSERT_EQ(profile->VideoCodecs.size(), 1u);
        EXPECT_EQ(profile->VideoCodecs.front()->Codec, "libsvtav1");
        const auto audio = std::find_if(
            profile->AudioCodecs.begin(), profile->AudioCodecs.end(),
            [&](const auto& choice) { return choice->Name == profile->DefaultAudioCodec; });
        ASSERT_NE(audio, profile->AudioCodecs.end());
        EXPECT_EQ((*audio)->Codec, c.AudioCodec);
    }
}

}  // namespace
