// Built with the kit's include path: the kit stands below every other view.
#if !__has_include("shell/kit/ShellContext.h")
#error "shell/kit/ShellContext.h is out of reach"
#endif
#if __has_include("shell/bridges/QtDispatcher.h")
#error "shell/bridges/QtDispatcher.h is in reach"
#endif
#if __has_include("shell/actions/MainActions.h")
#error "shell/actions/MainActions.h is in reach"
#endif
#if __has_include("shell/tasks/FRMVideoList.h")
#error "shell/tasks/FRMVideoList.h is in reach"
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
