#include "shell/kit/AtOnceSetting.h"

#include <algorithm>

#include "shell/kit/UserSettings.h"

namespace {

constexpr char kKey[] = "Convert/AtOnce";

}  // namespace

int RememberedAtOnce() {
    bool number = false;
    const int value = UserSettings().value(kKey, 0).toInt(&number);
    return number ? std::clamp(value, 0, kMostAtOnce) : 0;
}

void RememberAtOnce(int atOnce) {
    UserSettings().setValue(kKey, std::clamp(atOnce, 0, kMostAtOnce));
}
