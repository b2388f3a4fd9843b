#pragma once
// SDL2 entry points of the player, resolved at run time like the media libraries'.

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

// clang-format off
#define FF_SDL_FUNCTIONS(X)                                                                      \
    X(SDL_Init) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_Quit) X(SDL_GetError)            \
    X(SDL_setenv) X(SDL_AddTimer) X(SDL_RemoveTimer) X(SDL_Delay) X(SDL_GetTicks)                \
    X(SDL_OpenAudioDevice) X(SDL_PauseAudioDevice) X(SDL_CloseAudioDevice) X(SDL_MixAudioFormat) \
    X(SDL_LockAudioDevice) X(SDL_UnlockAudioDevice) X(SDL_GetCurrentAudioDriver)                 \
    X(SDL_WaitEventTimeout) X(SDL_PushEvent) X(SDL_PollEvent) X(SDL_PeepEvents) X(SDL_PumpEvents) \
    X(SDL_RegisterEvents) X(SDL_EventState) X(SDL_CreateMutex) X(SDL_DestroyMutex) X(SDL_LockMutex)                \
    X(SDL_UnlockMutex) X(SDL_CreateCond) X(SDL_DestroyCond) X(SDL_CondSignal) X(SDL_CondWait)     \
    X(SDL_CondWaitTimeout) X(SDL_CreateThread) X(SDL_WaitThread)
// clang-format on

struct TSDLApi {
// The type is taken from SDL's own declaration, so it follows the header. decltype does not
// evaluate its operand, so this creates no link-time reference to the function. `::` reaches the
// global function behind the member of the same name.
#define FF_DECLARE_SDL_ENTRY(name) decltype(&::name) name = nullptr;
    FF_SDL_FUNCTIONS(FF_DECLARE_SDL_ENTRY)
#undef FF_DECLARE_SDL_ENTRY
};

extern TSDLApi SDLApi;
