/*
 * Keeps one shared pointer in a function-local static, created on first use and shared by both
 * functions.
 */
#include "keep_until_exit.h"

namespace zelkit::cli {

namespace {
std::shared_ptr<void>& kept() {
    static std::shared_ptr<void> data;
    return data;
}
}  // namespace

void keepUntilExit(std::shared_ptr<void> data) {
    kept() = std::move(data);
}

bool anythingKeptUntilExit() {
    return kept() != nullptr;
}

}  // namespace zelkit::cli
