#include "PfDataService.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <pugixml.hpp>

#include "ItemList.h"
#include "TextFormat.h"

namespace {

// "/root/catalog/category[2]": the element's place in its file; the index appears only
// when same-named siblings make the name ambiguous.
std::string NodePath(pugi::xml_node node) {
    std::string path;
    for (; node.type() == pugi::node_element; node = node.parent()) {
        int count = 0, index = 0;
        for (auto sibling = node.parent().child(node.name()); sibling;
             sibling = sibling.next_sibling(node.name())) {
            ++count;
            if (sibling == node) index = count;
        }
        path = (count > 1 ? FormatText("/%s[%d]", node.name(), index)
                          : FormatText("/%s", node.name())) +
               path;
    }
    return path;
}

template <typename Visit>
void ForEachElement(pugi::xml_node parent, Visit visit) {
    for (auto child : parent.children())
        if (child.type() == pugi::node_element) visit(child);
}

// One XML file of the catalog. Every failure while reading it names the file and the node.
class TCatalogFile {
  public:
    explicit TCatalogFile(std::string path) : path_(std::move(path)) {
        // A folder or a pipe is never read: reading a pipe would wait for a writer for ever.
        std::error_code error;
        const auto type = std::filesystem::status(path_, error).type();
        if (!error && type != std::filesystem::file_type::regular)
            throw TCatalogError(FormatText("%s: not a regular file", path_.c_str()));
        const pugi::xml_parse_result result = doc_.load_file(path_.c_str());
        if (result.status == pugi::status_file_not_found || result.status == pugi::status_io_error)
            throw TCatalogError(
                FormatText("%s: cannot read the file (%s)", path_.c_str(), result.description()));
        if (!result)
            throw TCatalogError(FormatText("%s: not well-formed XML: %s at offset %lld",
                                           path_.c_str(), result.description(),
                                           static_cast<long long>(result.offset)));
    }

    pugi::xml_node Root() const { return doc_.document_element(); }

    pugi::xml_node Child(pugi::xml_node parent, const char* name) const {
        const pugi::xml_node child = parent.child(name);
        if (!child) Missing(NodePath(parent) + "/" + name);
        return child;
    }
    // The text of a required element: present and non-empty.
    std::string Text(pugi::xml_node node) const {
        std::string text = node.text().get();
        if (text.empty()) Empty(NodePath(node));
        return text;
    }
    std::string ChildText(pugi::xml_node parent, const char* name) const {
        return Text(Child(parent, name));
    }
    // A setting that reaches the engine as one option value: a line break in it would start an
    // option of its own.
    std::string Value(pugi::xml_node node, std::string text,
                      const char* attribute = nullptr) const {
        if (text.find_first_of("\r\n") == std::string::npos &&
            text.find("<CRLF>") == std::string::npos)
            return text;
        const std::string where = NodePath(node) + (attribute ? std::string("/@") + attribute : "");
        throw TCatalogError(FormatText("%s:%d: %s holds a line break; a setting is one value",
                                       path_.c_str(), LineOf(node), where.c_str()));
    }
    // A required attribute: present and non-empty.
    std::string Attribute(pugi::xml_node node, const char* name) const {
        const pugi::xml_attribute attribute = node.attribute(name);
        // The path is built for the message only: it counts siblings, which is slow in long lists.
        if (!attribute) Missing(NodePath(node) + "/@" + name);
        if (!*attribute.value()) Empty(NodePath(node) + "/@" + name);
        return attribute.value();
    }

  private:
    // The node's line in the file, for messages.
    int LineOf(pugi::xml_node node) const {
        std::ifstream in(path_, std::ios::binary);
        int line = 1;
        char c;
        for (ptrdiff_t at = 0; at < node.offset_debug() && in.get(c); ++at) line += c == '\n';
        return line;
    }
    [[noreturn]] void Missing(const std::string& node) const {
        throw TCatalogError(
            FormatText("%s: required node %s is missing", path_.c_str(), node.c_str()));
    }
    [[noreturn]] void Empty(const std::string& node) const {
        throw TCatalogError(
            FormatText("%s: required node %s is empty", path_.c_str(), node.c_str()));
    }

    std::string path_;
    pugi::xml_document doc_;
};

// Where one setting of a codec choice lands: a display list, its value list (null when
// the displayed entries are the values), the current value and the codec file's value.
struct TSettingFields {
    TOptionalList* Items;
    TOptionalList* Values;
    std::string* Current;
    std::string* Default = nullptr;
};

enum class TListAttributes { Required, MayBeEmpty };

// The codec file's element of one codec choice, and the choice's own element in its
// profile file whose children may override settings.
struct TChoiceSource {
    const TCatalogFile& CodecFile;
    pugi::xml_node Codec;
    const TCatalogFile& ProfileFile;
    pugi::xml_node Choice;

    // A setting from the codec file only.
    void Read(const char* name, TListAttributes attributes, TSettingFields fields) const {
        Apply(name, attributes, fields, pugi::xml_node());
    }
    // A setting that the choice's child of the same name overrides: its text always replaces
    // the current value, its lists only when it carries every attribute of the pair.
    void ReadOverridable(const char* name, TListAttributes attributes,
                         TSettingFields fields) const {
        Apply(name, attributes, fields, Choice.child(name));
    }
    // The engine's codec: the codec file's, or the choice's own.
    std::string CodecName() const {
        std::string codec =
            CodecFile.Value(Codec.child("codec"), CodecFile.ChildText(Codec, "codec"));
        if (const auto own = Choice.child("codec"))
            codec = ProfileFile.Value(own, own.text().get());
        return codec;
    }

  private:
    void Apply(const char* name, TListAttributes attributes, TSettingFields fields,
               pugi::xml_node override) const {
        const pugi::xml_node own = Codec.child(name);
        const bool overrideLists = override && override.attribute("items") &&
                                   (!fields.Values || override.attribute("item_data"));
        if (overrideLists)
            ReadLists(ProfileFile, override, TListAttributes::MayBeEmpty, fields);
        else if (own)
            ReadLists(CodecFile, own, attributes, fields);
        if (own && fields.Default) *fields.Default = CodecFile.Value(own, own.text().get());
        if (override)
            *fields.Current = ProfileFile.Value(override, override.text().get());
        else if (own)
            *fields.Current = CodecFile.Value(own, own.text().get());
    }

    // Both lists of a pair are created together.
    static void ReadLists(const TCatalogFile& file, pugi::xml_node node, TListAttributes attributes,
                          TSettingFields fields) {
        const auto text = [&](const char* attribute) {
            return file.Value(node,
                              attributes == TListAttributes::Required
                                  ? file.Attribute(node, attribute)
                                  : std::string(node.attribute(attribute).value()),
                              attribute);
        };
        *fields.Items = SplitItemList(text("items"));
        if (fields.Values) *fields.Values = SplitItemList(text("item_data"));
    }
};

constexpr auto kRequired = TListAttributes::Required;

// The codec files of one catalog load, each read once however many profiles name it.
class TCodecFiles {
  public:
    explicit TCodecFiles(std::string folder) : folder_(std::move(folder)) {}
    const TCatalogFile& Of(const std::string& href) {
        std::unique_ptr<TCatalogFile>& file = files_[href];
        if (!file) file = std::make_unique<TCatalogFile>(folder_ + href);
        return *file;
    }
    const std::string& Folder() const { return folder_; }

  private:
    std::string folder_;
    std::map<std::string, std::unique_ptr<TCatalogFile>> files_;
};

std::unique_ptr<TVideoCodec> LoadVideoChoice(TCodecFiles& codecFiles,
                                             const TCatalogFile& profileFile,
                                             pugi::xml_node choice) {
    const TCatalogFile& codecFile = codecFiles.Of(profileFile.Attribute(choice, "href"));
    const TChoiceSource source{codecFile, codecFile.Child(codecFile.Root(), "vcodec"), profileFile,
                               choice};
    auto v = std::make_unique<TVideoCodec>();
    v->Name = profileFile.Attribute(choice, "name");
    v->Codec = source.CodecName();
    source.ReadOverridable("size", TListAttributes::MayBeEmpty,
                           {&v->SizeItems, &v->SizeValues, &v->Size, &v->DefaultSize});
    source.ReadOverridable("bitrate", kRequired,
                           {&v->BitrateItems, nullptr, &v->Bitrate, &v->DefaultBitrate});
    source.ReadOverridable(
        "frame_rate", kRequired,
        {&v->FrameRateItems, &v->FrameRateValues, &v->FrameRate, &v->DefaultFrameRate});
    source.Read("zoom", kRequired, {&v->ZoomItems, &v->ZoomValues, &v->Zoom});
    source.Read("aspect", kRequired, {&v->AspectItems, &v->AspectValues, &v->Aspect});
    source.Read("level", kRequired, {&v->LevelItems, nullptr, &v->Level});
    source.ReadOverridable("quality", kRequired, {&v->QualityItems, nullptr, &v->Quality});
    v->SameQuality = *source.Codec.child("same_quality").text().get() != '\0';
    v->TwoPass = *source.Codec.child("pass").text().get() != '\0';
    return v;
}

std::unique_ptr<TAudioCodec> LoadAudioChoice(TCodecFiles& codecFiles,
                                             const TCatalogFile& profileFile,
                                             pugi::xml_node choice) {
    const TCatalogFile& codecFile = codecFiles.Of(profileFile.Attribute(choice, "href"));
    const TChoiceSource source{codecFile, codecFile.Child(codecFile.Root(), "acodec"), profileFile,
                               choice};
    auto a = std::make_unique<TAudioCodec>();
    a->Name = profileFile.Attribute(choice, "name");
    a->Codec = source.CodecName();
    source.ReadOverridable("bitrate", kRequired,
                           {&a->BitrateItems, nullptr, &a->Bitrate, &a->DefaultBitrate});
    source.ReadOverridable("sample_rate", kRequired,
                           {&a->SampleRateItems, nullptr, &a->SampleRate, &a->DefaultSampleRate});
    source.Read("channels", kRequired,
                {&a->ChannelItems, &a->ChannelValues, &a->Channels, &a->DefaultChannels});
    source.Read("cbrorvbr", kRequired, {&a->CbrVbrItems, nullptr, &a->CbrVbr});
    source.Read("vbrquality", kRequired, {&a->VbrQualityItems, nullptr, &a->VbrQuality});
    return a;
}

std::unique_ptr<TProfile> LoadProfile(TCodecFiles& codecFiles, const std::string& href) {
    const TCatalogFile file(codecFiles.Folder() + href);
    const pugi::xml_node root = file.Root();
    auto p = std::make_unique<TProfile>();
    p->UniqueId = file.Attribute(root, "unique_id");
    p->Name = file.ChildText(root, "name");
    p->FullName = file.ChildText(root, "full_name");
    p->Description = file.ChildText(root, "desc");
    p->FullNameEn = root.child("full_name_en").text().get();
    p->DescriptionEn = root.child("desc_en").text().get();
    p->Icon = file.ChildText(root, "icon");
    p->Catalog = file.ChildText(root, "catalog");
    const pugi::xml_node ext = file.Child(root, "ext_name");
    p->ExtNames = SplitItemList(file.Value(ext, file.Attribute(ext, "items"), "items"));
    p->DefaultExt = file.Value(ext, file.Text(ext));
    if (const auto vcodec = root.child("vcodec")) {
        p->DefaultVideoCodec = file.Attribute(vcodec, "default");
        ForEachElement(vcodec, [&](pugi::xml_node choice) {
            p->VideoCodecs.push_back(LoadVideoChoice(codecFiles, file, choice));
        });
    }
    if (const auto acodec = root.child("acodec")) {
        p->DefaultAudioCodec = file.Attribute(acodec, "default");
        ForEachElement(acodec, [&](pugi::xml_node choice) {
            p->AudioCodecs.push_back(LoadAudioChoice(codecFiles, file, choice));
        });
    }
    if (root.child("metadata")) p->Metadata = std::make_unique<TMetadata>();
    return p;
}

}  // namespace

void TGeneral::AddCategory(std::unique_ptr<TProfileAdp> category) {
    std::string name = category->Name;
    categories_.emplace_back(std::move(name), std::move(category));
}

const TProfile* FindProfile(const TGeneral& catalog, const std::string& uniqueId) {
    for (const auto& [name, category] : catalog.CategoryIndex())
        for (const auto& profile : category->Profiles)
            if (profile->UniqueId == uniqueId) return profile.get();
    return nullptr;
}

TPfDataService::TPfDataService(std::string baseDir) : baseDir_(std::move(baseDir)) {
    if (baseDir_.empty() || baseDir_.back() != '/') baseDir_ += '/';
}

bool TPfDataService::LoadCatalog(const std::string& folder, const std::string& fileName) {
    const std::string catalogFolder = baseDir_ + folder;
    const TCatalogFile file(catalogFolder + fileName);
    TCodecFiles codecFiles(catalogFolder);
    general_.SetName(file.ChildText(file.Root(), "name"));
    ForEachElement(file.Child(file.Root(), "catalog"), [&](pugi::xml_node node) {
        // The category joins the index only once all its profiles are read, so a failure
        // discards it together with the profiles already in it.
        auto category = std::make_unique<TProfileAdp>();
        category->Name = file.Attribute(node, "name");
        category->Icon = file.Attribute(node, "icon");
        category->ViewName = file.Attribute(node, "viewname");
        category->ViewNameEn = node.attribute("viewname_en").value();
        ForEachElement(node, [&](pugi::xml_node reference) {
            category->Profiles.push_back(
                LoadProfile(codecFiles, file.Attribute(reference, "href")));
        });
        general_.AddCategory(std::move(category));
    });
    return true;
}
