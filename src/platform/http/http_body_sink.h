#pragma once

#include "platform/http/http_response.h"

#include <functional>
#include <string_view>

// Takes a response body as it arrives, instead of the response holding it
// whole. The transfer asks it about each response once the headers are in;
// the body of one it declines (a redirect, an error page) stays in the
// response as ever. The body limit counts the bytes it took.
//
// Runs inside curl's callbacks, on the event loop's thread: it may raise,
// which stops the transfer with that error, but it must not send requests.
class HttpBodySink {
public:
    virtual ~HttpBodySink() = default;

    // Whether the body of this response (status, headers and address set,
    // no body yet) comes here.
    virtual bool takes(const HttpResponse &head) = 0;

    // The next bytes of a taken body. False: not now; the transfer waits and
    // offers the same bytes again once the sink calls resume().
    virtual bool write(std::string_view bytes) = 0;

    // Set by the transfer while it delivers to this sink; none outside that.
    void setResume(std::function<void()> resume) { m_resume = std::move(resume); }

protected:
    // Lets a waiting transfer go on. Call it from the event loop, never from write().
    void resume()
    {
        if (m_resume)
            m_resume();
    }

private:
    std::function<void()> m_resume;
};
