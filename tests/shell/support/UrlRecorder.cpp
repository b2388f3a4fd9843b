/*
 * Takes over Qt's handling of the listed URL schemes on construction and gives it back on
 * destruction, so the caller's list must outlive the object.
 */
#include "UrlRecorder.h"

#include <QDesktopServices>

namespace {
const char* const kSchemes[] = {"http", "https", "file"};
}

TUrlRecorder::TUrlRecorder(QStringList& opened) : opened_(opened) {
    for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
}

TUrlRecorder::~TUrlRecorder() {
    for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
}

void TUrlRecorder::Open(const QUrl& url) {
    // Local files are recorded as plain paths, other addresses in full.
    opened_ << (url.isLocalFile() ? url.toLocalFile() : url.toString());
}
