#include "editing/playback/StripControls.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include "editing/playback/SelectionSlider.h"
#include "shell/bridges/PlayerDisplayWidget.h"
#include "shell/kit/ImageList.h"

namespace {

// Returns the widget with its own type, so creation, naming and placing fit in one expression.
template <typename T>
T* Named(T* widget, const char* name, QRect geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QToolButton* ToolButton(QWidget* parent, const char* name, const QString& hint, QRect geometry) {
    auto* button = Named(new QToolButton(parent), name, geometry);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

TStripControls CreateStripControls(QWidget* window, TPlayerDisplayWidget* video,
                                   const TStripLayout& layout) {
    TStripControls controls;
    controls.Video = video;
    const QRect canPlay((video->width() - 70) / 2, (video->height() - 70) / 2, 70, 70);
    controls.CanPlay = ToolButton(video, "sbtbtnCanPlay",
                                  QCoreApplication::translate("Window", "开始播放"), canPlay);
    // A sign as large as the button, so that it is seen and hit over any picture.
    controls.CanPlay->setIcon(QIcon(ResourceFolder() + "play-big.png"));
    controls.CanPlay->setIconSize({56, 56});
    controls.CanPlay->hide();
    controls.Process = Named(new TSelectionSlider(window), "strckbrProcess", layout.Process);
    controls.PlayPause =
        ToolButton(window, "btnPlayPause", QCoreApplication::translate("Window", "暂停/恢复"),
                   layout.PlayPause);
    controls.Stop = ToolButton(window, "btnStop", QCoreApplication::translate("Window", "停止播放"),
                               layout.Stop);
    controls.Silent = ToolButton(window, "btnSilent", QCoreApplication::translate("Window", "静音"),
                                 layout.Silent);
    controls.Volume = Named(new QSlider(Qt::Horizontal, window), "strckbrVolumn", layout.Volume);
    controls.Time = Named(new QLabel("00:00:00", window), "lblTime", layout.Time);
    Named(new QLabel("/", window), "lblSlash", layout.Slash);
    controls.Duration = Named(new QLabel("00:00:00", window), "lblDuration", layout.Duration);
    return controls;
}
