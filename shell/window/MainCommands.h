#pragma once
// The execute rules of the main window's actions and the action states that follow the
// selection, the current item and the conversion (item and selection slot 0, profile slot 3
// of the data hub).

#include <QObject>
#include <QPointer>

#include "shell/kit/WebPages.h"
#include "shell/window/MainViewFactory.h"

struct TMediaInfo;
struct TProfile;

class TMainCommands : public QObject {
    Q_OBJECT
  public:
    TMainCommands(QWidget* window, TShellContext& context, TMainViewFactory& factory);
    ~TMainCommands() override;

    // The editing windows, made on first use or ahead of it at start-up.
    QWidget* MediaInfoWindow();
    QWidget* ProfileChooser();

    void OnItemChanged(TMediaInfo* item);
    void OnProfileChanged(const TProfile* profile);
    // Convert, remove, the editing actions and unselect follow the selection as it is.
    void FollowSelection();

  private:
    void Connect();
    void AddFiles();
    void AddFolder();
    void ShowItemProperty();
    void Convert();
    void PauseOrResume();
    void Stop();
    void EditEffects(int firstPage, bool releasePlayer);
    void PopupChooser();
    void ShowTrackList();
    void ShowAbout();
    // The page in the web browser; told with its address when nothing opens it.
    void OpenPage(TWebPage page);

    QWidget* window_;
    TShellContext& context_;
    TMainViewFactory& factory_;
    QPointer<QWidget> mediaInfo_;
    QPointer<QWidget> chooser_;
    QPointer<QWidget> trackList_;
};
