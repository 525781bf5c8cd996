#pragma once

#include <curl/curl.h>

// libcurl, opened on first use instead of linked. Linked, the library and the
// thirty or so it pulls in (two TLS stacks, Kerberos, LDAP, SSH...) are loaded
// and relocated before main() runs, and its global set-up reads the TLS
// configuration: together about 10 ms and 7 MB ahead of the first frame,
// although nothing needs HTTP until the start-up sync sends its first request.
// Opened without global symbols (QLibrary's default), its dependencies also
// stay out of the symbol lookups of every later library and plug-in.
class CurlLibrary final {
public:
    // Opens libcurl and runs its global set-up the first time; raises
    // HttpError when the library or one of its functions is missing.
    static const CurlLibrary &instance();

    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_pause) easyPause = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_setopt) multiSetopt = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_socket_action) multiSocketAction = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_strerror) multiStrerror = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;

private:
    CurlLibrary();
};
