#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>
#include <memory>

#include <zelkit/frame/error.h>
#include "common.h"

namespace zelkit::python {

namespace {
// The exception a callback raised, until the call that ran it raises it again (a new reference).
thread_local PyObject* pendingError = nullptr;
thread_local bool callbackFailed = false;
}  // namespace

void ensureApplication() {
    if (QCoreApplication::instance()) return;
    // Without a display the offscreen platform draws nothing and needs nothing.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt WebEngine, which the webengine engine loads only when it is asked for, needs the
    // contexts shared from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static int argc = 1;
    static char name[] = "python-zelkit";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Python finalises its objects (browsers among them) in no fixed order at
    // exit, and each must still find the application there.
    new QApplication(argc, argv);
}

QString qpath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

QStringList qlist(const std::vector<std::string>& items) {
    QStringList out;
    out.reserve(qsizetype(items.size()));
    for (const auto& s : items) out << QString::fromStdString(s);
    return out;
}

std::vector<std::string> slist(const QStringList& items) {
    std::vector<std::string> out;
    out.reserve(size_t(items.size()));
    for (const auto& s : items) out.push_back(s.toStdString());
    return out;
}

void CallbackGuard::run(const std::function<void()>& call) {
    if (callbackFailed) return;
    py::gil_scoped_acquire gil;
    try {
        call();
    } catch (py::error_already_set& e) {
        callbackFailed = true;
        pendingError = e.value().inc_ref().ptr();
    }
}

bool CallbackGuard::failed() {
    return callbackFailed;
}

void CallbackGuard::rethrowIfFailed() {
    if (!callbackFailed) return;
    callbackFailed = false;
    py::object error = py::reinterpret_steal<py::object>(pendingError);
    pendingError = nullptr;
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
}

}  // namespace zelkit::python

PYBIND11_MODULE(_zelkit, m) {
    using namespace zelkit::python;
    m.doc() = "The Zelkit library's controls, for Python.";
    bindErrors(m);
    bindText(m);
    bindFiles(m);
    bindWeb(m);
    bindBatch(m);
    bindResearch(m);
}
