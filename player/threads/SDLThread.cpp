#include "SDLThread.h"

#include "SDLApi.h"

namespace {
int RunBody(void* body) {
    (*static_cast<std::function<void()>*>(body))();
    return 0;
}
}  // namespace

bool TSDLThread::Start(const char* name, std::function<void()> body) {
    Join();
    body_ = std::make_unique<std::function<void()>>(std::move(body));
    thread_ = SDLApi.SDL_CreateThread(RunBody, name, body_.get());
    return thread_ != nullptr;
}

void TSDLThread::Join() {
    if (!thread_) return;
    SDLApi.SDL_WaitThread(thread_, nullptr);
    thread_ = nullptr;
    body_.reset();
}
