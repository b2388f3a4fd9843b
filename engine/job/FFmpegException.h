#pragma once
// Raised by the engine while a job is being described or set up; the message is the text the
// caller reports.

#include <stdexcept>

class FFmpegException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
