// Built with the task list's include path: it sees the actions it enables and the bridges it
// converts through, not the panels or the main window around it, nor the editing views.
#if !__has_include("shell/tasks/FRMVideoList.h")
#error "shell/tasks/FRMVideoList.h is out of reach"
#endif
#if !__has_include("shell/actions/MainActions.h")
#error "shell/actions/MainActions.h is out of reach"
#endif
#if !__has_include("shell/bridges/ExitStop.h")
#error "shell/bridges/ExitStop.h is out of reach"
#endif
#if __has_include("shell/panel/FRMCtrlPanel.h")
#error "shell/panel/FRMCtrlPanel.h is in reach"
#endif
#if __has_include("shell/window/MainApp.h")
#error "shell/window/MainApp.h is in reach"
#endif
#if __has_include("editing/params/FRMAllParams.h")
#error "editing/params/FRMAllParams.h is in reach"
#endif
