// Settings files, INI files, list and text files, and project archives.
#include <zelkit/files/zconfigfile.h>
#include <zelkit/files/zfile.h>
#include <zelkit/files/zinireader.h>
#include <zelkit/files/zproject.h>
#include <zelkit/frame/error.h>
#include <zelkit/frame/list_model.h>
#include <zelkit/frame/text_model.h>
#include "common.h"

namespace zelkit::python {

namespace {

[[noreturn]] void fileFailed(ErrorCode code, const QString& path, const char* what) {
    throw zelkit::Error(code, QString::fromLatin1(what) + u' ' + path);
}

}  // namespace

void bindFiles(py::module_& m) {
    py::class_<zConfigFile>(m, "Settings", R"(A settings file: named values, one a line.

Settings() is empty; Settings(path) loads the file (a missing file gives no settings).
Values are str; a name or value holding a line break raises InvalidArgumentError.)")
        .def(py::init([](std::optional<std::filesystem::path> path) {
                 ensureApplication();
                 auto s = std::make_unique<zConfigFile>();
                 s->InitProperties();
                 if (path) s->LoadConfigFile(qpath(*path));
                 return s;
             }),
             py::arg("path") = py::none())
        .def(
            "load",
            [](zConfigFile& s, const std::filesystem::path& path) {
                s.LoadConfigFile(qpath(path));
            },
            py::arg("path"), "Replaces the settings by the file's.")
        .def(
            "save",
            [](zConfigFile& s, const std::filesystem::path& path) {
                if (!s.SaveConfigFile(qpath(path)))
                    fileFailed(ErrorCode::PathFileAccess, qpath(path), "cannot write");
            },
            py::arg("path"), "Writes every setting; the old file is replaced only when complete.")
        .def(
            "get",
            [](zConfigFile& s, const std::string& name) { return ss(s.ReadSetting(qs(name))); },
            py::arg("name"), "The value of a setting, \"\" when it is not set.")
        .def(
            "set",
            [](zConfigFile& s, const std::string& name, const std::string& value) {
                s.WriteSetting(qs(name), qs(value));
            },
            py::arg("name"), py::arg("value"))
        .def("__getitem__",
             [](zConfigFile& s, const std::string& name) { return ss(s.ReadSetting(qs(name))); })
        .def("__setitem__", [](zConfigFile& s, const std::string& name,
                               const std::string& value) { s.WriteSetting(qs(name), qs(value)); })
        .def("clear", [](zConfigFile& s) { s.ClearSettings(); });

    m.def(
        "ini_value",
        [](const std::filesystem::path& path, const std::string& name) {
            ensureApplication();
            zIniReader ini;
            ini.InitProperties();
            ini.OpenIniFile(qpath(path));
            return ss(ini.GetPropertyValue(qs(name)));
        },
        py::arg("path"), py::arg("name"),
        "The value of the first line of an INI file naming `name` (ignoring case), \"\" if none.");
    m.def(
        "ini_section",
        [](const std::filesystem::path& path, const std::string& begin, const std::string& end) {
            ensureApplication();
            zIniReader ini;
            ini.InitProperties();
            ini.OpenIniFile(qpath(path));
            ListModel lines;
            ini.ExtractSectionToListBox(qs(begin), qs(end), lines);
            return slist(lines.items());
        },
        py::arg("path"), py::arg("begin"), py::arg("end"),
        "The lines of an INI file between the section `begin` and the section `end`.");

    m.def(
        "read_list",
        [](const std::filesystem::path& path) {
            ensureApplication();
            ListModel list;
            zFile file;
            if (!withoutGil([&] { return file.LoadListBox(list, qpath(path)); }))
                fileFailed(ErrorCode::FileNotFound, qpath(path), "cannot read");
            return slist(list.items());
        },
        py::arg("path"), "The items of a list file (one a line, \"##\" for a comma).");
    m.def(
        "write_list",
        [](const std::filesystem::path& path, const std::vector<std::string>& items) {
            ensureApplication();
            ListModel list;
            list.setItems(qlist(items));
            zFile file;
            if (!withoutGil([&] { return file.SaveListBox(list, qpath(path)); }))
                fileFailed(ErrorCode::PathFileAccess, qpath(path), "cannot write");
        },
        py::arg("path"), py::arg("items"), "Writes the items as a list file.");
    m.def(
        "read_text",
        [](const std::filesystem::path& path) {
            ensureApplication();
            TextModel text;
            zFile file;
            if (!file.LoadTextBox(text, qpath(path)))
                fileFailed(ErrorCode::FileNotFound, qpath(path), "cannot read");
            return ss(text.Text());
        },
        py::arg("path"),
        "A text file's text, each line ended by CR LF (UTF-8, or Windows-1252 when it is not "
        "UTF-8).");
    m.def(
        "write_text",
        [](const std::filesystem::path& path, const std::string& text) {
            ensureApplication();
            TextModel model;
            model.setText(qs(text));
            zFile file;
            if (!file.SaveTextBox(model, qpath(path)))
                fileFailed(ErrorCode::PathFileAccess, qpath(path), "cannot write");
        },
        py::arg("path"), py::arg("text"), "Writes a text file in the library's file code page.");

    m.def(
        "pack_project",
        [](const std::filesystem::path& folder, const std::filesystem::path& archive,
           const std::string& second_extension, bool delete_files) {
            ensureApplication();
            zProject project;
            withoutGil([&] {
                project.SaveProject(qpath(folder), qpath(archive), qs(second_extension),
                                    delete_files);
            });
        },
        py::arg("folder"), py::arg("archive"), py::kw_only(), py::arg("second_extension") = "",
        py::arg("delete_files") = false,
        "Packs the plain files of `folder` into the project `archive` (its data file) and the "
        "index beside it with `second_extension`.");
    m.def(
        "unpack_project",
        [](const std::filesystem::path& archive, const std::filesystem::path& folder,
           const std::string& second_extension) {
            ensureApplication();
            zProject project;
            bool missing = false;
            project.ProjectFileNotFound.connect([&](const QString&) { missing = true; });
            withoutGil(
                [&] { project.OpenProject(qpath(archive), qs(second_extension), qpath(folder)); });
            if (missing) fileFailed(ErrorCode::FileNotFound, qpath(archive), "no project");
        },
        py::arg("archive"), py::arg("folder"), py::kw_only(), py::arg("second_extension") = "",
        "Unpacks a project into `folder` (made when missing); nothing is written on a damaged "
        "or hostile index.");
}

}  // namespace zelkit::python
