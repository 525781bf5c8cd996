#include "platform/http/curl_library.h"

#include "platform/errors/http_error.h"

#include <QLibrary>

namespace {

template <typename Function>
void resolve(QLibrary &library, const char *name, Function &function)
{
    QFunctionPointer symbol = library.resolve(name);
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
    // libcurl 4 under the platform's own name for it (libcurl.so.4 on Linux,
    // libcurl.4.dylib on macOS). Never unloaded: handles and callbacks may
    // live until the process ends.
    QLibrary library(QStringLiteral("curl"), 4);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        throw HttpError("Could not load libcurl: " + library.errorString().toStdString());
    resolve(library, "curl_easy_init", easyInit);
    resolve(library, "curl_easy_setopt", easySetopt);
    resolve(library, "curl_easy_getinfo", easyGetinfo);
    resolve(library, "curl_easy_cleanup", easyCleanup);
    resolve(library, "curl_easy_strerror", easyStrerror);
    resolve(library, "curl_easy_pause", easyPause);
    resolve(library, "curl_multi_init", multiInit);
    resolve(library, "curl_multi_setopt", multiSetopt);
    resolve(library, "curl_multi_add_handle", multiAddHandle);
    resolve(library, "curl_multi_remove_handle", multiRemoveHandle);
    resolve(library, "curl_multi_socket_action", multiSocketAction);
    resolve(library, "curl_multi_info_read", multiInfoRead);
    resolve(library, "curl_multi_strerror", multiStrerror);
    resolve(library, "curl_multi_cleanup", multiCleanup);
    resolve(library, "curl_slist_append", slistAppend);
    resolve(library, "curl_slist_free_all", slistFreeAll);

    decltype(&curl_global_init) globalInit = nullptr;
    resolve(library, "curl_global_init", globalInit);
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        throw HttpError("libcurl could not be set up");
}
