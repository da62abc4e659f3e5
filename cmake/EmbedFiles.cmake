# Run as a script (FILES separated by "|"): writes OUT, a C++ file defining
#   const char* zelkit::cli::exampleFile(const char* name)
# that returns the bytes of each file of FILES (names relative to ROOT), or
# nullptr for another name. The bytes go in as numbers, so any content is safe.
string(REPLACE "|" ";" FILES "${FILES}")
set(body "")
set(table "")
foreach(f IN LISTS FILES)
  file(READ ${ROOT}/${f} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(MAKE_C_IDENTIFIER "${f}" id)
  string(APPEND body "const char k_${id}[] = {${hex}0};\n")
  string(APPEND table "        {\"${f}\", k_${id}},\n")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from the example files; do not edit.
#include <cstring>

namespace zelkit::cli {
namespace {
${body}}  // namespace

const char* exampleFile(const char* name) {
    static const struct {
        const char* name;
        const char* bytes;
    } files[] = {
${table}    };
    for (const auto& f : files) {
        if (std::strcmp(f.name, name) == 0) return f.bytes;
    }
    return nullptr;
}
}  // namespace zelkit::cli
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
