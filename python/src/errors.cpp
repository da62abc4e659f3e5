// zelkit.Error and a subclass per kind of the library's errors, with the number kept.
#include <zelkit/frame/error.h>
#include "common.h"

namespace zelkit::python {

void bindErrors(py::module_& m) {
    static py::exception<zelkit::Error> base(m, "Error");
    struct Kind {
        ErrorCode code;
        const char* name;
    };
    static const Kind kinds[] = {
        {ErrorCode::InvalidArgument, "InvalidArgumentError"},
        {ErrorCode::Overflow, "OverflowError"},
        {ErrorCode::SubscriptOutOfRange, "SubscriptOutOfRangeError"},
        {ErrorCode::DivisionByZero, "DivisionByZeroError"},
        {ErrorCode::TypeMismatch, "TypeMismatchError"},
        {ErrorCode::BadFileName, "BadFileNameError"},
        {ErrorCode::FileNotFound, "FileNotFoundError"},
        {ErrorCode::PermissionDenied, "PermissionDeniedError"},
        {ErrorCode::PathFileAccess, "PathFileAccessError"},
        {ErrorCode::PathNotFound, "PathNotFoundError"},
        {ErrorCode::InvalidPropertyValue, "InvalidPropertyValueError"},
    };
    static std::map<int, py::object> byNumber;
    for (const Kind& k : kinds) {
        py::object cls = py::reinterpret_steal<py::object>(
            PyErr_NewException((std::string("zelkit.") + k.name).c_str(), base.ptr(), nullptr));
        m.attr(k.name) = cls;
        byNumber[int(k.code)] = cls;
    }
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const zelkit::Error& e) {
            auto it = byNumber.find(e.number());
            py::object cls = it == byNumber.end() ? py::object(base) : it->second;
            py::object error = cls(e.what());
            error.attr("number") = e.number();
            error.attr("description") = e.description().toStdString();
            error.attr("detail") = e.detail().toStdString();
            PyErr_SetObject(cls.ptr(), error.ptr());
        }
    });
}

}  // namespace zelkit::python
