// Built with the panels' include path: the control panel and the tool bar show the actions,
// and know nothing of the task list they sit beside or of the main window.
#if !__has_include("shell/panel/FRMCtrlPanel.h")
#error "shell/panel/FRMCtrlPanel.h is out of reach"
#endif
#if !__has_include("shell/actions/MainActions.h")
#error "shell/actions/MainActions.h is out of reach"
#endif
#if __has_include("shell/tasks/FRMVideoList.h")
#error "shell/tasks/FRMVideoList.h is in reach"
#endif
#if __has_include("shell/window/MainApp.h")
#error "shell/window/MainApp.h is in reach"
#endif
#if __has_include("editing/params/FRMAllParams.h")
#error "editing/params/FRMAllParams.h is in reach"
#endif
