#include "PlayLoopEvents.h"

#include <chrono>
#include <cstdint>

#include "SDLApi.h"

bool TPlayLoopEvents::Register() {
    if (type_ != 0) return true;
    const uint32_t type = SDLApi.SDL_RegisterEvents(1);
    if (type == uint32_t(-1)) return false;
    type_ = type;
    return true;
}

bool TPlayLoopEvents::Push(TPlayLoopCode code, int width, int height) {
    if (type_ == 0) return false;
    SDL_Event event{};
    event.type = type_;
    event.user.code = code;
    event.user.data1 = reinterpret_cast<void*>(intptr_t(width));
    event.user.data2 = reinterpret_cast<void*>(intptr_t(height));
    if (SDLApi.SDL_PushEvent(&event) != 1) return false;
    {
        std::lock_guard lock(lock_);
        ++pushes_;
    }
    pushed_.notify_all();
    return true;
}

bool TPlayLoopEvents::Take(TPlayLoopEvent& event) {
    SDL_Event sdlEvent;
    if (SDLApi.SDL_PeepEvents(&sdlEvent, 1, SDL_GETEVENT, type_, type_) != 1) return false;
    event.Code = TPlayLoopCode(sdlEvent.user.code);
    event.Width = int(reinterpret_cast<intptr_t>(sdlEvent.user.data1));
    event.Height = int(reinterpret_cast<intptr_t>(sdlEvent.user.data2));
    return true;
}

bool TPlayLoopEvents::Wait(TPlayLoopEvent& event, int milliseconds) {
    if (type_ == 0) return false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard lock(lock_);
            seen = pushes_;
        }
        if (Take(event)) return true;
        std::unique_lock lock(lock_);
        if (!pushed_.wait_until(lock, deadline, [&] { return pushes_ != seen; })) return false;
    }
}

void TPlayLoopEvents::Discard() {
    TPlayLoopEvent ignored;
    while (type_ != 0 && Take(ignored)) {
    }
}
