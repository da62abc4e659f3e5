#pragma once

#include <curl/curl.h>

#include <type_traits>

// The libcurl functions the library calls, under names of its own: libcurl::easy_perform(h) runs
// curl_easy_perform. By default the library is not linked to libcurl (libcurl and the libraries
// it needs are about half of what a program would load at start, and most commands never
// transfer): the first call opens it (platform/curl_library.cpp). Built with ZELKIT_LINK_CURL the
// library links libcurl and the same names call it directly.

// Every function, one line each: X(result, name without "curl_", (parameters), (arguments),
// what it gives when libcurl cannot be loaded). The variadic setopt functions follow as
// templates; easy_strerror and multi_info_read are written out in curl_library.cpp.
#define ZK_LIBCURL_FUNCTIONS(X)                                                                 \
    X(CURLcode, global_init, (long flags), (flags), CURLE_FAILED_INIT)                          \
    X(CURL*, easy_init, (), (), nullptr)                                                        \
    X(void, easy_cleanup, (CURL * h), (h), )                                                    \
    X(CURLcode, easy_perform, (CURL * h), (h), CURLE_FAILED_INIT)                               \
    X(curl_slist*, slist_append, (curl_slist * list, const char* text), (list, text), nullptr)  \
    X(void, slist_free_all, (curl_slist * list), (list), )                                      \
    X(void, free, (void* p), (p), )                                                             \
    X(CURLU*, url, (), (), nullptr)                                                             \
    X(void, url_cleanup, (CURLU * u), (u), )                                                    \
    X(CURLUcode, url_set, (CURLU * u, CURLUPart part, const char* content, unsigned int flags), \
      (u, part, content, flags), CURLUE_OUT_OF_MEMORY)                                          \
    X(CURLUcode, url_get, (CURLU * u, CURLUPart part, char** content, unsigned int flags),      \
      (u, part, content, flags), CURLUE_OUT_OF_MEMORY)                                          \
    X(CURLSH*, share_init, (), (), nullptr)                                                     \
    X(CURLSHcode, share_cleanup, (CURLSH * s), (s), CURLSHE_NOT_BUILT_IN)                       \
    X(CURLM*, multi_init, (), (), nullptr)                                                      \
    X(CURLMcode, multi_cleanup, (CURLM * m), (m), CURLM_BAD_HANDLE)                             \
    X(CURLMcode, multi_add_handle, (CURLM * m, CURL * h), (m, h), CURLM_BAD_HANDLE)             \
    X(CURLMcode, multi_remove_handle, (CURLM * m, CURL * h), (m, h), CURLM_BAD_HANDLE)          \
    X(CURLMcode, multi_socket_action, (CURLM * m, curl_socket_t s, int mask, int* running),     \
      (m, s, mask, running), CURLM_BAD_HANDLE)

// The variadic functions and the two written out: X(name without "curl_").
#define ZK_LIBCURL_OTHER_FUNCTIONS(X) \
    X(easy_setopt)                    \
    X(easy_getinfo)                   \
    X(multi_setopt)                   \
    X(share_setopt)                   \
    X(easy_strerror)                  \
    X(multi_info_read)

namespace zelkit::platform::libcurl {

#define ZK_LIBCURL_DECLARE(result, name, parameters, arguments, failed) result name parameters;
ZK_LIBCURL_FUNCTIONS(ZK_LIBCURL_DECLARE)
#undef ZK_LIBCURL_DECLARE

// curl_easy_strerror; when libcurl cannot be loaded, CURLE_FAILED_INIT reads as the reason why.
const char* easy_strerror(CURLcode code);
// curl_multi_info_read; when libcurl cannot be loaded, no message (and *left 0).
CURLMsg* multi_info_read(CURLM* m, int* left);

// libcurl's own variadic functions (nullptr when it cannot be loaded).
using EasySetopt = CURLcode (*)(CURL*, CURLoption, ...);
using EasyGetinfo = CURLcode (*)(CURL*, CURLINFO, ...);
using MultiSetopt = CURLMcode (*)(CURLM*, CURLMoption, ...);
using ShareSetopt = CURLSHcode (*)(CURLSH*, CURLSHoption, ...);
EasySetopt easySetoptFunction();
EasyGetinfo easyGetinfoFunction();
MultiSetopt multiSetoptFunction();
ShareSetopt shareSetoptFunction();

// An option's value as libcurl reads it from the variadic list: every integer (and enumerator)
// as a long, which is also curl_off_t on this platform, so an int literal cannot leave the upper
// half of the argument undefined.
template <class T>
auto optionValue(T value) {
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        static_assert(sizeof(long) == sizeof(curl_off_t), "curl_off_t is not a long here");
        return static_cast<long>(value);
    } else {
        return value;
    }
}

// curl_easy_setopt, with one value.
template <class T>
CURLcode easy_setopt(CURL* h, CURLoption option, T value) {
    const EasySetopt f = easySetoptFunction();
    return f ? f(h, option, optionValue(value)) : CURLE_FAILED_INIT;
}

// curl_easy_getinfo; `out` points to where the information goes.
template <class T>
CURLcode easy_getinfo(CURL* h, CURLINFO info, T* out) {
    const EasyGetinfo f = easyGetinfoFunction();
    return f ? f(h, info, out) : CURLE_FAILED_INIT;
}

// curl_multi_setopt, with one value.
template <class T>
CURLMcode multi_setopt(CURLM* m, CURLMoption option, T value) {
    const MultiSetopt f = multiSetoptFunction();
    return f ? f(m, option, optionValue(value)) : CURLM_BAD_HANDLE;
}

// curl_share_setopt, with one value (CURLSHOPT_SHARE and UNSHARE take an int, as libcurl reads).
template <class T>
CURLSHcode share_setopt(CURLSH* s, CURLSHoption option, T value) {
    const ShareSetopt f = shareSetoptFunction();
    if (!f) return CURLSHE_NOT_BUILT_IN;
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return f(s, option, static_cast<int>(value));
    else
        return f(s, option, value);
}

}  // namespace zelkit::platform::libcurl
