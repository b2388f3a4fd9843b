#include "shell/kit/DesktopServices.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace {

constexpr int kReplyTimeoutMs = 2000;

// The reply of `method` of a service on the session bus, or an error reply when it is not there.
QDBusMessage Call(const char* service, const char* path, const char* interface, const char* method,
                  const QVariantList& arguments) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return QDBusMessage::createError("org.freedesktop.DBus.Error.ServiceUnknown", service);
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, kReplyTimeoutMs);
}

}  // namespace

bool NotifyDesktop(const QString& summary, const QString& body) {
    const QVariantList arguments{QString("mkvconverter"),
                                 0u,
                                 QString("com.brevolt.MkvConverter"),
                                 summary,
                                 body,
                                 QStringList(),
                                 QVariantMap(),
                                 -1};
    return Call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                "org.freedesktop.Notifications", "Notify", arguments)
               .type() == QDBusMessage::ReplyMessage;
}

bool ShowInFileManager(const QString& file) {
    // A URI, encoded as the file managers parse it.
    const QStringList items{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)};
    if (Call("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
             "org.freedesktop.FileManager1", "ShowItems", {items, QString()})
            .type() == QDBusMessage::ReplyMessage)
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}
