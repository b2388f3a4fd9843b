#include "shell/kit/WebPages.h"

#include <QDesktopServices>
#include <QSettings>
#include <QString>
#include <QUrl>

#include "AppFolders.h"

QString WebPageAddress(TWebPage page) {
    const QSettings settings(QString::fromStdString(DataFolder()) + "settings.ini",
                             QSettings::IniFormat);
    const char* key = page == TWebPage::OnlineGuide ? "Web/OnlineGuide" : "Web/ContactPage";
    return settings.value(key).toString();
}

bool OpenWebPage(TWebPage page) {
    const QUrl address(WebPageAddress(page), QUrl::StrictMode);
    const bool web = address.scheme() == "https" || address.scheme() == "http";
    return address.isValid() && web && QDesktopServices::openUrl(address);
}
