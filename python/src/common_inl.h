#pragma once

namespace zelkit::python {

template <class F>
auto withoutGil(F&& call) -> decltype(call()) {
    if constexpr (std::is_void_v<decltype(call())>) {
        {
            py::gil_scoped_release release;
            call();
        }
        CallbackGuard::rethrowIfFailed();
    } else {
        auto result = [&] {
            py::gil_scoped_release release;
            return call();
        }();
        CallbackGuard::rethrowIfFailed();
        return result;
    }
}

}  // namespace zelkit::python
