#pragma once

#include "data/database/sync_validators_dao.h"
#include "data/models/json_records.h"
#include "data/models/list_validators.h"
#include "platform/http/http_request.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <string>

// What every client of the school's API shares: the address, the API key
// header, the limits, and the rule that only status 200 counts as an answer.
namespace SchoolApi {

// serverBaseUrl followed by the path, exactly as given.
std::string addressOf(std::string_view path);

// The "x-api-key" header with the configured key.
HttpHeaders apiKeyHeader();

// A request to the school's API: the key goes with it, but only to the
// scheme, host and port of serverBaseUrl, never on to where a redirect leads.
// Its body is limited by maxResponseBodyMiB.
HttpRequest requestTo(HttpRequest::Method method, std::string_view path);

// Called on each 200 of the school's server. The one listener (start-up's
// AnswerCourier) learns from it that the server answers again.
void setAnsweredListener(std::function<void()> listener);
void noteAnswered();

// What a fetch brought: the body as UTF-8 text and the server's validators
// for it, or word that the list is unchanged since the validators sent.
struct FetchedBody {
    std::string text;
    ListValidators validators;
    bool unchanged = false;
};

// GETs the path, asking for a compressed body, and yields the body as UTF-8
// text; any status but 200 raises an AppException with failureMessage.
// With validators (from the list's last fetch) it asks whether the list
// changed, and a 304 counts as an answer too. Lower errors pass up
// unchanged. A failed request also writes its console line. The fetch gives
// up once it has moved slower than 1 KB/s for fetchStallSeconds.
QCoro::Task<FetchedBody> fetchBody(std::string path, std::string failureMessage, ListValidators validators = {});

// GETs a table's list, asking with the validators kept for table whether it
// changed. A record that cannot be read is set aside among the list's
// unreadable ones; a body that is not a JSON array fails the fetch.
template <typename R>
QCoro::Task<RecordList<R>> fetchList(std::string table, std::string path, std::string failureMessage)
{
    ListValidators kept = co_await SyncValidatorsDao::read(table);
    FetchedBody fetched = co_await fetchBody(std::move(path), std::move(failureMessage), std::move(kept));
    RecordList<R> list;
    if (!fetched.unchanged) {
        // Handed over, the body is freed as soon as it has been parsed.
        list = JsonRecords::readList<R>(std::move(fetched.text));
    }
    list.table = std::move(table);
    list.unchanged = fetched.unchanged;
    list.validators = std::move(fetched.validators);
    co_return list;
}

} // namespace SchoolApi
