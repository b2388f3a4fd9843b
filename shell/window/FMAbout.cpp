#include "shell/window/FMAbout.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "shell/kit/Messages.h"

const TLibraryLicence kLibraryLicences[] = {
    {"FFmpeg (libavcodec, libavformat, libavutil, libavfilter, libswscale, libswresample)",
     QT_TRANSLATE_NOOP("Window", "LGPL 2.1 或更高版本; Debian 的构建含 GPL 2 或更高版本的部分"),
     "/usr/share/doc/libavcodec59/copyright"},
    {"SDL 2", "zlib", "/usr/share/doc/libsdl2-2.0-0/copyright"},
    {"Qt 6 (Core, Gui, Widgets, DBus)", QT_TRANSLATE_NOOP("Window", "LGPL 3 (或 GPL 2、GPL 3)"),
     "/usr/share/doc/libqt6core6/copyright"},
    {"pugixml", "MIT", "/usr/share/doc/libpugixml1v5/copyright"},
    {"Noto Sans CJK", "SIL Open Font License 1.1", "/usr/share/doc/fonts-noto-cjk/copyright"},
    {"DejaVu", QT_TRANSLATE_NOOP("Window", "Bitstream Vera 许可 (自由字体许可)"),
     "/usr/share/doc/fonts-dejavu-core/copyright"},
    {QT_TRANSLATE_NOOP("Window", "GNU C++ 运行库 (libstdc++)"),
     QT_TRANSLATE_NOOP("Window", "GPL 3 或更高版本, 附 GCC 运行库例外"),
     "/usr/share/doc/libstdc++6/copyright"},
};
const int kLibraryLicenceCount = int(std::size(kLibraryLicences));

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("Window", text);
}

QString LicenceTable() {
    QString rows;
    for (const TLibraryLicence& entry : kLibraryLicences)
        rows += QString("<tr><td><b>%1</b></td><td>%2</td><td><tt>%3</tt></td></tr>")
                    .arg(Tr(entry.Library).toHtmlEscaped(), Tr(entry.Licence).toHtmlEscaped(),
                         QString(entry.FullText));
    return QString(
               "<p>%1</p><table cellspacing='4'><tr><th align='left'>%2</th>"
               "<th align='left'>%3</th><th align='left'>%4</th></tr>%5</table><p>%6</p>")
        .arg(QCoreApplication::translate("Window", "本程序使用或载入以下程序库:"),
             QCoreApplication::translate("Window", "程序库"),
             QCoreApplication::translate("Window", "许可证"),
             QCoreApplication::translate("Window", "许可证全文"), rows,
             QCoreApplication::translate("Window",
                                         "常见许可证的全文也在 /usr/share/common-licenses/ 中。"));
}

}  // namespace

TAboutForm::TAboutForm(QWidget* owner) : QDialog(owner) {
    setObjectName("AboutForm");
    setWindowTitle(QCoreApplication::translate("Window", "关于"));
    resize(760, 400);
    auto* title = new QLabel(
        QString("<h3>%1</h3><p>%2 %3</p>")
            .arg(ProgramTitle().toHtmlEscaped(), QCoreApplication::translate("Window", "版本"),
                 QString(ProgramVersion())),
        this);
    title->setObjectName("lblAboutTitle");
    auto* licences = new QTextBrowser(this);
    licences->setObjectName("txtLicences");
    licences->setHtml(LicenceTable());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(licences, 1);
    layout->addWidget(buttons);
}
