// Built with the main window's include path: it builds the panels and reaches the task list
// and the editing views only through the view factory and the ports.
#if !__has_include("shell/window/MainApp.h")
#error "shell/window/MainApp.h is out of reach"
#endif
#if !__has_include("shell/panel/FRMCtrlPanel.h")
#error "shell/panel/FRMCtrlPanel.h is out of reach"
#endif
#if !__has_include("shell/kit/ViewPorts.h")
#error "shell/kit/ViewPorts.h is out of reach"
#endif
#if __has_include("shell/tasks/FRMVideoList.h")
#error "shell/tasks/FRMVideoList.h is in reach"
#endif
#if __has_include("editing/params/FRMAllParams.h")
#error "editing/params/FRMAllParams.h is in reach"
#endif
