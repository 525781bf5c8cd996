#include "platform/http/curl_library.h"

#include "platform/errors/http_error.h"

#include <dlfcn.h>

namespace {

// The runtime name of libcurl 4 (Debian's libcurl4 package, OpenSSL flavour).
constexpr const char *libraryName = "libcurl.so.4";

template <typename Function>
void resolve(void *library, const char *name, Function &function)
{
    void *symbol = dlsym(library, name);
    if (!symbol)
        throw HttpError(std::string("libcurl has no ") + name);
    function = reinterpret_cast<Function>(symbol);
}

} // namespace

const CurlLibrary &CurlLibrary::instance()
{
    // A failed open throws out of the initialiser, so the next call tries again.
    static const CurlLibrary library;
    return library;
}

CurlLibrary::CurlLibrary()
{
    // Never closed: handles and callbacks may live until the process ends.
    void *library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *reason = dlerror();
        throw HttpError(std::string("Could not load ") + libraryName + (reason ? std::string(": ") + reason : ""));
    }
    resolve(library, "curl_easy_init", easyInit);
    resolve(library, "curl_easy_setopt", easySetopt);
    resolve(library, "curl_easy_getinfo", easyGetinfo);
    resolve(library, "curl_easy_cleanup", easyCleanup);
    resolve(library, "curl_easy_strerror", easyStrerror);
    resolve(library, "curl_multi_init", multiInit);
    resolve(library, "curl_multi_setopt", multiSetopt);
    resolve(library, "curl_multi_add_handle", multiAddHandle);
    resolve(library, "curl_multi_remove_handle", multiRemoveHandle);
    resolve(library, "curl_multi_socket_action", multiSocketAction);
    resolve(library, "curl_multi_info_read", multiInfoRead);
    resolve(library, "curl_multi_cleanup", multiCleanup);
    resolve(library, "curl_slist_append", slistAppend);
    resolve(library, "curl_slist_free_all", slistFreeAll);

    decltype(&curl_global_init) globalInit = nullptr;
    resolve(library, "curl_global_init", globalInit);
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        throw HttpError("libcurl could not be set up");
}
