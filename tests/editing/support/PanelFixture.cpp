#include "PanelFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include "ConversionSettings.h"
#include "editing/params/FRMQuickParams.h"

namespace {

void Write(const QString& path, const char* text) {
    // QFile does not create missing folders, so the parent path is made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
}

QString Repeated(const char* reference, int count) {
    QString refs;
    for (int i = 0; i < count; ++i) refs += reference;
    return refs;
}

}  // namespace

TPanelFixture::TPanelFixture() {
    const QString profile = Folder.path() + "/Profile/";
    const QString plain = "<profile href=\"plain.xml\"/>";
    Write(profile + "general.xml",
          ("<general><name>test</name><catalog>"
           "<category name=\"main\" icon=\"0\" viewname=\"常用视频\" viewname_en=\"Common Video\">"
           "<profile href=\"full.xml\"/><profile href=\"sound.xml\"/></category>"
           "<category name=\"nine\" icon=\"1\" viewname=\"九个\">" +
           Repeated(plain.toUtf8(), 9) +
           "</category><category name=\"eight\" icon=\"x\" viewname=\"八个\">" +
           Repeated(plain.toUtf8(), 8) + "</category></catalog></general>")
              .toUtf8());
    Write(profile + "full.xml",
          "<profile unique_id=\"1\"><name>Full</name><full_name>全部设置</full_name>"
          "<desc>Two of each</desc><full_name_en>All settings</full_name_en>"
          "<desc_en>Two of each, in English</desc_en><icon>0</icon><catalog>main</catalog>"
          "<ext_name items=\"mp4,m4v\">mp4</ext_name>"
          "<vcodec default=\"H.264\"><choice href=\"v.xml\" name=\"MPEG-4\"/>"
          "<choice href=\"v.xml\" name=\"H.264\"><codec>libx264</codec>"
          "<bitrate items=\"500K,1000K,2000K\">1000K</bitrate>"
          "<quality items=\"18,23,28\">23</quality></choice>"
          "<choice href=\"raw.xml\" name=\"Raw\"/></vcodec>"
          "<acodec default=\"AAC\"><choice href=\"a.xml\" name=\"AAC\"/>"
          "<choice href=\"a.xml\" name=\"MP2\"><sample_rate items=\"32000,48000\">48000"
          "</sample_rate></choice></acodec><metadata/></profile>");
    Write(profile + "sound.xml",
          "<profile unique_id=\"2\"><name>Sound</name><full_name>只有声音</full_name>"
          "<desc>Audio only</desc><icon>0</icon><catalog>main</catalog>"
          "<ext_name items=\"m4a\">m4a</ext_name>"
          "<acodec default=\"AAC\"><choice href=\"a.xml\" name=\"AAC\"/>"
          "<choice href=\"copy.xml\" name=\"Copy\"/></acodec></profile>");
    Write(profile + "plain.xml",
          "<profile unique_id=\"3\"><name>Plain</name><full_name>普通方案</full_name>"
          "<desc>A description long enough that the window's font measures it wider than the "
          "four hundred and fifty pixels a line may take</desc><icon>0</icon>"
          "<catalog>x</catalog><ext_name items=\"avi\">avi</ext_name></profile>");
    Write(profile + "v.xml",
          "<codec><vcodec><codec>mpeg4</codec>"
          "<size items=\"320x240,640x480,保持原始尺寸\" item_data=\"320x240,640x480,ignore_me\">"
          "640x480</size>"
          "<bitrate items=\"256K,512K,768K,1024K\">768K</bitrate>"
          "<frame_rate items=\"25,30,Source\" item_data=\"25,30,ignore_me\">25</frame_rate>"
          "<zoom items=\"Fit,Fill\" item_data=\"0,1\">0</zoom>"
          "<aspect items=\"Auto,4:3,16:9\" item_data=\"ignore_me,4:3,16:9\">4:3</aspect>"
          "</vcodec></codec>");
    Write(profile + "raw.xml", "<codec><vcodec><codec>rawvideo</codec></vcodec></codec>");
    Write(profile + "a.xml",
          "<codec><acodec><codec>aac</codec>"
          "<bitrate items=\"64K,96K,128K,192K\">128K</bitrate>"
          "<sample_rate items=\"22050,44100\">44100</sample_rate>"
          "<channels items=\"Mono,Stereo\" item_data=\"1,2\">2</channels>"
          "</acodec></codec>");
    Write(profile + "copy.xml", "<codec><acodec><codec>copy</codec></acodec></codec>");
    Hub = std::make_unique<TPfDataAdapter>(Folder.path().toStdString(), [](const std::string&) {});
    Context.reset(new TShellContext{*Hub, Actions, Dialogs, {}, {}});
    Context->Ports.TaskList = &TaskList;
}

// Gives null for an unknown category or an index past the end, such as "main" with 2. The index
// must not be negative, since at() would throw. The profile still belongs to the hub.
const TProfile* TPanelFixture::Profile(const std::string& category, int index) {
    const TPfDataAdapter::TProfileList* profiles = Hub->ProfilesOfCategory(category);
    return profiles && index < int(profiles->size()) ? profiles->at(size_t(index)).get() : nullptr;
}

std::unique_ptr<TMediaInfo> TPanelFixture::ItemWith(const TProfile* profile) {
    auto item = std::make_unique<TMediaInfo>();
    item->SourceName = "clip.mkv";
    item->SourcePath = "/media/clip.mkv";
    item->SourceFrameSize = "1280x720";
    item->DurationText = "00:01:30";
    // Without a profile the item keeps just its source data. The duration passed on is that of
    // DurationText, 90 seconds, in microseconds.
    if (profile) {
        TItemChoices choices;
        ApplyProfile(*item, choices, *profile, 90'000'000);
    }
    return item;
}

TMediaInfo* TPanelFixture::MakeCurrent(const std::string& category, int index) {
    // Earlier items are kept too, so pointers a test still holds stay valid; the vector may grow
    // without moving the items themselves.
    Items.push_back(ItemWith(Profile(category, index)));
    Hub->SetCurrentItem(Items.back().get());
    return Items.back().get();
}

// The base constructor has already run here, so Context is ready for the panel.
TQuickParamsFixture::TQuickParamsFixture() : QuickParams(new TQuickParamsFrm(&Owner, *Context)) {}

TQuickParamsFixture::~TQuickParamsFixture() {
    // The current item is cleared while the panel still exists to react. The panel is then deleted
    // before the base class releases the hub, context and items it was built on; deleting it also
    // takes it out of Owner, which will not delete it again.
    Hub->SetCurrentItem(nullptr);
    delete QuickParams;
}

TOutputOptions OutputOf(const TMediaInfo& item) {
    return BuildOutputOptions(item, "/tmp");
}

// Does nothing if the widget is no combo box or has no such entry. Qt sends activated only for a
// user's action and not for setCurrentIndex, so it is emitted by hand, after the index is set so
// that a handler sees the new entry. Choosing the entry already shown still emits it.
void Choose(QWidget* widget, const QString& text) {
    auto* list = qobject_cast<QComboBox*>(widget);
    if (!list) return;
    const int index = list->findText(text);
    if (index < 0) return;
    list->setCurrentIndex(index);
    emit list->activated(index);
}
