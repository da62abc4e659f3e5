// What every part of the Python module shares: the application object the controls need, the
// conversions between Qt's and Python's types, and the way errors and callbacks cross over.
#pragma once

#include <pybind11/functional.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

namespace zelkit::python {

namespace py = pybind11;

// Makes the application object the controls run their events in, once: a widget application
// (offscreen when there is no display), so both browser engines can run in the process.
void ensureApplication();

inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string ss(const QString& s) {
    return s.toStdString();
}
QString qpath(const std::filesystem::path& p);
QStringList qlist(const std::vector<std::string>& items);
std::vector<std::string> slist(const QStringList& items);

// Runs `call` with the GIL released; a Python exception raised by a callback inside it (kept by
// CallbackGuard) is raised again once the call is over.
template <class F>
auto withoutGil(F&& call) -> decltype(call());

// Wraps a Python callable for a control's event: it runs with the GIL held; when it raises, the
// exception is kept, the rest of the callbacks of the call are skipped, and withoutGil raises it.
class CallbackGuard {
  public:
    static void run(const std::function<void()>& call);
    static bool failed();
    static void rethrowIfFailed();
};

void bindErrors(py::module_& m);
void bindText(py::module_& m);
void bindFiles(py::module_& m);
void bindWeb(py::module_& m);
void bindBatch(py::module_& m);
void bindResearch(py::module_& m);

}  // namespace zelkit::python

#include "common_inl.h"
