#pragma once
// What the desktop offers over the session bus: notifications (org.freedesktop.Notifications)
// and the file manager showing a file (org.freedesktop.FileManager1). Without the service the
// notification is skipped and the file's folder is opened instead.

class QString;

// False when no notification service runs or it refused the notice.
bool NotifyDesktop(const QString& summary, const QString& body);
// Shows the file selected in the file manager, or opens its folder; false when neither worked.
bool ShowInFileManager(const QString& file);
