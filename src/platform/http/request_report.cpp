/*
 * Prints one console line per failed request, whether it got a response or ended in an exception;
 * both overloads pass addresses through shownAddress() first.
 */
#include "platform/http/request_report.h"

#include "platform/console.h"
#include "platform/errors/failure.h"

#include <QUrl>

std::string shownAddress(const std::string &url)
{
    const QUrl parsed(QString::fromStdString(url));
    if (parsed.userInfo().isEmpty())
        return url; // as sent: the "//" of the school's paths stays
    // FullyEncoded keeps spaces and non-ASCII characters percent-encoded in the rebuilt address.
    return parsed.toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toStdString();
}

void reportFailedRequest(const HttpRequest &request, const HttpResponse &response)
{
    std::string line = std::string("Request failed: ") + methodName(request.method) + " " + shownAddress(request.url)
                       + ": status " + std::to_string(response.status);
    // Compares the addresses before user names are removed; an empty final address counts as no
    // redirect.
    if (!response.url.empty() && response.url != request.url)
        line += " (redirected to " + shownAddress(response.url) + ")";
    printToConsole(line);
}

void reportFailedRequest(const HttpRequest &request, const std::exception &error)
{
    printToConsole(std::string("Request failed: ") + methodName(request.method) + " " + shownAddress(request.url) + ": "
                   + textFormOf(error));
}
