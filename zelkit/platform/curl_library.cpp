// The table of libcurl's functions behind platform/libcurl_p.h: filled from the libcurl the
// library is linked to (ZK_LINK_CURL), or else from the one the first call opens
// (ZK_CURL_LIBRARY, the file name of the libcurl the build chose).
#include <zelkit/platform/libcurl_p.h>

#include <dlfcn.h>

#include <string>

#if !defined(ZK_LINK_CURL) && !defined(ZK_CURL_LIBRARY)
#define ZK_CURL_LIBRARY "libcurl.so.4"
#endif

namespace zelkit::platform::libcurl {

namespace {

// Each pointer takes its type from libcurl's own declaration, so it cannot drift from the header.
// A name added to one of the lists gets its member and its lookup from the same entry.
struct Table {
    bool ok = false;
    std::string reason;  // why libcurl could not be opened
#define ZK_POINTER(result, name, ...) decltype(&::curl_##name) name = nullptr;
#define ZK_OTHER_POINTER(name) decltype(&::curl_##name) name = nullptr;
    ZK_LIBCURL_FUNCTIONS(ZK_POINTER)
    ZK_LIBCURL_OTHER_FUNCTIONS(ZK_OTHER_POINTER)
#undef ZK_POINTER
#undef ZK_OTHER_POINTER
};

#ifdef ZK_LINK_CURL

Table open() {
    Table t;
    t.ok = true;
#define ZK_TAKE(result, name, ...) t.name = &::curl_##name;
#define ZK_OTHER_TAKE(name) t.name = &::curl_##name;
    ZK_LIBCURL_FUNCTIONS(ZK_TAKE)
    ZK_LIBCURL_OTHER_FUNCTIONS(ZK_OTHER_TAKE)
#undef ZK_TAKE
#undef ZK_OTHER_TAKE
    return t;
}

#else

// Stores the symbol's address in `f`. A single missing symbol turns the whole table off, and
// `reason` keeps the first one missed.
template <class F>
void find(void* lib, const char* name, F& f, Table& t) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    if (f) return;
    if (t.reason.empty()) t.reason = std::string(ZK_CURL_LIBRARY ": no ") + name;
    t.ok = false;
}

Table open() {
    Table t;
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps
    // libcurl's symbols from resolving references in libraries loaded afterwards.
    void* lib = dlopen(ZK_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        t.reason = std::string("libcurl cannot be loaded: ") + (why ? why : ZK_CURL_LIBRARY);
        return t;
    }
    // Starts true, and the lookups below can only clear it.
    t.ok = true;
#define ZK_FIND(result, name, ...) find(lib, "curl_" #name, t.name, t);
#define ZK_OTHER_FIND(name) find(lib, "curl_" #name, t.name, t);
    ZK_LIBCURL_FUNCTIONS(ZK_FIND)
    ZK_LIBCURL_OTHER_FUNCTIONS(ZK_OTHER_FIND)
#undef ZK_FIND
#undef ZK_OTHER_FIND
    return t;  // the library stays open for the life of the process
}

#endif

const Table& table() {
    // Opened once, at the first use, even when threads race for it. A failure is kept too: later
    // calls do not try again.
    static const Table t = open();
    return t;
}

}  // namespace

// Defines one function per list entry. When the table is off, it returns the entry's `failed`
// value without touching the pointers, which may be null.
#define ZK_FORWARD(result, name, parameters, arguments, failed) \
    result name parameters {                                    \
        const Table& t = table();                               \
        if (!t.ok) return failed;                               \
        return t.name arguments;                                \
    }
ZK_LIBCURL_FUNCTIONS(ZK_FORWARD)
#undef ZK_FORWARD

const char* easy_strerror(CURLcode code) {
    const Table& t = table();
    if (t.ok) return t.easy_strerror(code);
    // The stored reason goes with CURLE_FAILED_INIT alone. Its pointer stays valid because the
    // table is static and constant.
    return code == CURLE_FAILED_INIT ? t.reason.c_str() : "libcurl is not loaded";
}

// Without libcurl it reports an empty queue, so a loop that drains messages ends.
CURLMsg* multi_info_read(CURLM* m, int* left) {
    const Table& t = table();
    if (t.ok) return t.multi_info_read(m, left);
    *left = 0;
    return nullptr;
}

// The setopt and getinfo functions are variadic and cannot be forwarded by the macro, so callers
// get the pointer itself, null when the table is off.
EasySetopt easySetoptFunction() {
    return table().ok ? table().easy_setopt : nullptr;
}
EasyGetinfo easyGetinfoFunction() {
    return table().ok ? table().easy_getinfo : nullptr;
}
MultiSetopt multiSetoptFunction() {
    return table().ok ? table().multi_setopt : nullptr;
}
ShareSetopt shareSetoptFunction() {
    return table().ok ? table().share_setopt : nullptr;
}

}  // namespace zelkit::platform::libcurl
