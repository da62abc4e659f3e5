// libcurl, opened when the first transfer needs it.
//
// libcurl and the libraries it needs (TLS, LDAP, SSH, IDN and more) are about half of what a
// program built on the library would load at start, and most commands never transfer
// anything. So the library is compiled against libcurl's headers but not linked to it: the
// libcurl functions it calls are defined here, hidden inside the library, and each forwards
// to libcurl's own, which the first call opens (ZK_CURL_LIBRARY, the file name of the libcurl
// the build found).
#include <curl/curl.h>

#include <dlfcn.h>

#include <cstdarg>
#include <string>

#ifndef ZK_CURL_LIBRARY
#define ZK_CURL_LIBRARY "libcurl.so.4"
#endif

namespace {

// The functions the library uses, as libcurl defines them.
struct Curl {
    bool ok = false;
    std::string reason;  // why it could not be opened
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_share_init) share_init = nullptr;
    decltype(&::curl_share_cleanup) share_cleanup = nullptr;
    decltype(&::curl_share_setopt) share_setopt = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_socket_action) multi_socket_action = nullptr;
    decltype(&::curl_multi_setopt) multi_setopt = nullptr;
};

template <class F>
bool find(void* lib, const char* name, F& f, std::string& reason) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    if (!f && reason.empty()) reason = std::string(ZK_CURL_LIBRARY ": no ") + name;
    return f != nullptr;
}

Curl open() {
    Curl c;
    void* lib = dlopen(ZK_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        c.reason = std::string("libcurl cannot be loaded: ") + (why ? why : ZK_CURL_LIBRARY);
        return c;
    }
    const auto need = [&](const char* name, auto& f) {
        if (!find(lib, name, f, c.reason)) c.ok = false;
    };
    c.ok = true;
    need("curl_global_init", c.global_init);
    need("curl_easy_init", c.easy_init);
    need("curl_easy_cleanup", c.easy_cleanup);
    need("curl_easy_perform", c.easy_perform);
    need("curl_easy_setopt", c.easy_setopt);
    need("curl_easy_getinfo", c.easy_getinfo);
    need("curl_easy_strerror", c.easy_strerror);
    need("curl_slist_append", c.slist_append);
    need("curl_slist_free_all", c.slist_free_all);
    need("curl_free", c.free);
    need("curl_url", c.url);
    need("curl_url_cleanup", c.url_cleanup);
    need("curl_url_set", c.url_set);
    need("curl_url_get", c.url_get);
    need("curl_share_init", c.share_init);
    need("curl_share_cleanup", c.share_cleanup);
    need("curl_share_setopt", c.share_setopt);
    need("curl_multi_init", c.multi_init);
    need("curl_multi_cleanup", c.multi_cleanup);
    need("curl_multi_add_handle", c.multi_add_handle);
    need("curl_multi_remove_handle", c.multi_remove_handle);
    need("curl_multi_info_read", c.multi_info_read);
    need("curl_multi_socket_action", c.multi_socket_action);
    need("curl_multi_setopt", c.multi_setopt);
    return c;  // the library stays open for the life of the process
}

const Curl& curl() {
    static const Curl c = open();
    return c;
}

// The argument after a setopt's option, as libcurl reads it: the option's number tells its type.
enum class Arg { Long, Pointer, Function, OffT };
Arg argOf(long option) {
    if (option < CURLOPTTYPE_OBJECTPOINT) return Arg::Long;
    if (option < CURLOPTTYPE_FUNCTIONPOINT) return Arg::Pointer;
    if (option < CURLOPTTYPE_OFF_T) return Arg::Function;
    if (option < CURLOPTTYPE_BLOB) return Arg::OffT;
    return Arg::Pointer;
}

using AnyFunction = void (*)();

template <class Set, class Handle, class Option>
auto forwardOption(Set set, Handle h, Option option, va_list args) {
    switch (argOf(long(option))) {
        case Arg::Long:
            return set(h, option, va_arg(args, long));
        case Arg::Function:
            return set(h, option, va_arg(args, AnyFunction));
        case Arg::OffT:
            return set(h, option, va_arg(args, curl_off_t));
        case Arg::Pointer:
            break;
    }
    return set(h, option, va_arg(args, void*));
}

}  // namespace

#define ZK_HIDDEN __attribute__((visibility("hidden")))

// libcurl's header fixes these signatures, an enum before the "...": Clang warns that va_start
// after a parameter that is promoted is undefined, but the arguments are found by the ABI's
// rules for a variadic call, which do not depend on that parameter's type (libcurl's own
// definitions are the same).
#pragma GCC diagnostic ignored "-Wvarargs"

extern "C" {

ZK_HIDDEN CURLcode curl_global_init(long flags) {
    return curl().ok ? curl().global_init(flags) : CURLE_FAILED_INIT;
}

ZK_HIDDEN CURL* curl_easy_init(void) {
    return curl().ok ? curl().easy_init() : nullptr;
}

ZK_HIDDEN void curl_easy_cleanup(CURL* h) {
    if (curl().ok) curl().easy_cleanup(h);
}

ZK_HIDDEN CURLcode curl_easy_perform(CURL* h) {
    return curl().ok ? curl().easy_perform(h) : CURLE_FAILED_INIT;
}

ZK_HIDDEN CURLcode curl_easy_setopt(CURL* h, CURLoption option, ...) {
    if (!curl().ok) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    const CURLcode code = forwardOption(curl().easy_setopt, h, option, args);
    va_end(args);
    return code;
}

ZK_HIDDEN CURLcode curl_easy_getinfo(CURL* h, CURLINFO info, ...) {
    if (!curl().ok) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);  // every kind of information is written through a pointer
    va_end(args);
    return curl().easy_getinfo(h, info, out);
}

ZK_HIDDEN const char* curl_easy_strerror(CURLcode code) {
    if (curl().ok) return curl().easy_strerror(code);
    return code == CURLE_FAILED_INIT ? curl().reason.c_str() : "libcurl is not loaded";
}

ZK_HIDDEN struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text) {
    return curl().ok ? curl().slist_append(list, text) : nullptr;
}

ZK_HIDDEN void curl_slist_free_all(struct curl_slist* list) {
    if (curl().ok) curl().slist_free_all(list);
}

ZK_HIDDEN void curl_free(void* p) {
    if (curl().ok) curl().free(p);
}

ZK_HIDDEN CURLU* curl_url(void) {
    return curl().ok ? curl().url() : nullptr;
}

ZK_HIDDEN void curl_url_cleanup(CURLU* u) {
    if (curl().ok) curl().url_cleanup(u);
}

ZK_HIDDEN CURLUcode curl_url_set(CURLU* u, CURLUPart part, const char* content,
                                 unsigned int flags) {
    return curl().ok ? curl().url_set(u, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

ZK_HIDDEN CURLUcode curl_url_get(CURLU* u, CURLUPart part, char** content, unsigned int flags) {
    return curl().ok ? curl().url_get(u, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

ZK_HIDDEN CURLSH* curl_share_init(void) {
    return curl().ok ? curl().share_init() : nullptr;
}

ZK_HIDDEN CURLSHcode curl_share_cleanup(CURLSH* share) {
    return curl().ok ? curl().share_cleanup(share) : CURLSHE_NOT_BUILT_IN;
}

ZK_HIDDEN CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
    if (!curl().ok) return CURLSHE_NOT_BUILT_IN;
    va_list args;
    va_start(args, option);
    CURLSHcode code;
    switch (option) {
        case CURLSHOPT_SHARE:
        case CURLSHOPT_UNSHARE:
            code = curl().share_setopt(share, option, va_arg(args, int));
            break;
        case CURLSHOPT_LOCKFUNC:
        case CURLSHOPT_UNLOCKFUNC:
            code = curl().share_setopt(share, option, va_arg(args, AnyFunction));
            break;
        default:
            code = curl().share_setopt(share, option, va_arg(args, void*));
            break;
    }
    va_end(args);
    return code;
}

ZK_HIDDEN CURLM* curl_multi_init(void) {
    return curl().ok ? curl().multi_init() : nullptr;
}

ZK_HIDDEN CURLMcode curl_multi_cleanup(CURLM* m) {
    return curl().ok ? curl().multi_cleanup(m) : CURLM_BAD_HANDLE;
}

ZK_HIDDEN CURLMcode curl_multi_add_handle(CURLM* m, CURL* h) {
    return curl().ok ? curl().multi_add_handle(m, h) : CURLM_BAD_HANDLE;
}

ZK_HIDDEN CURLMcode curl_multi_remove_handle(CURLM* m, CURL* h) {
    return curl().ok ? curl().multi_remove_handle(m, h) : CURLM_BAD_HANDLE;
}

ZK_HIDDEN CURLMsg* curl_multi_info_read(CURLM* m, int* left) {
    if (!curl().ok) {
        *left = 0;
        return nullptr;
    }
    return curl().multi_info_read(m, left);
}

ZK_HIDDEN CURLMcode curl_multi_socket_action(CURLM* m, curl_socket_t s, int mask, int* running) {
    return curl().ok ? curl().multi_socket_action(m, s, mask, running) : CURLM_BAD_HANDLE;
}

ZK_HIDDEN CURLMcode curl_multi_setopt(CURLM* m, CURLMoption option, ...) {
    if (!curl().ok) return CURLM_BAD_HANDLE;
    va_list args;
    va_start(args, option);
    const CURLMcode code = forwardOption(curl().multi_setopt, m, option, args);
    va_end(args);
    return code;
}

}  // extern "C"
