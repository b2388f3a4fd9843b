#pragma once
// The main window's actions with their hints, images, shortcuts and initial states. The menus
// and the tool bar show them; the execute rules are in TMainCommands.

#include <QAction>
#include <QObject>
#include <vector>

#include "shell/kit/ImageList.h"

class TMainActions : public QObject {
    Q_OBJECT
  public:
    explicit TMainActions(QObject* owner);

    QAction* actAddFile;
    QAction* actAddDic;
    QAction* actRmvItem;
    QAction* actClearAll;
    QAction* actItemProperty;
    QAction* actSelectAll;
    QAction* actUnSelect;
    QAction* actConvert;
    QAction* actCvtPause;
    QAction* actCvtStop;
    QAction* actClip;
    QAction* actEffect;
    QAction* actPopupCvtWnd;
    QAction* actHelpOnline;
    QAction* actContactUs;
    QAction* actAboutUs;
    QAction* actExit;
    QAction* actPreviewPlay;  // play or pause the preview
    QAction* actShowLog;      // the log window
    QAction* actTracks;       // the track list of the current row

    // Every action, for the window that makes their shortcuts work.
    std::vector<QAction*> All() const;

    // The picture of the 43 × 43 image list an action shows; -1 for none.
    int ImageIndex(const QAction* action) const;
    void SetImage(QAction* action, int index);

    static constexpr int kImageCount = 11;

  private:
    QAction* Make(const char* name, const QString& hint, int image, bool enabled);

    TImageList images_;
};
