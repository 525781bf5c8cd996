#pragma once

#include "data/api/record_receiver.h"
#include "data/database/sync_validators_dao.h"
#include "data/models/json_records.h"
#include "data/models/list_validators.h"
#include "data/models/record_list.h"
#include "data/models/record_stream.h"
#include "platform/http/http_request.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// A body read as it arrives: its text goes to onText piece by piece, as it
// is decoded, and onEnd is told once the body is whole. While ready says
// false the body waits; onReadyAgain is set to what resumes it.
struct BodyReader {
    std::function<void(std::string_view text)> onText;
    std::function<void()> onEnd;
    std::function<bool()> ready = [] { return true; };
    std::function<void(std::function<void()> onReadyAgain)> setReadyListener = {};
};

// What a fetch brought: the server's validators for the body, or word that
// the list is unchanged since the validators sent.
struct FetchedBody {
    ListValidators validators;
    bool unchanged = false;
};

// GETs the path, asking for a compressed body, and hands the body to reader
// as UTF-8 text while it arrives; any status but 200 raises an AppException
// with failureMessage. With validators (from the list's last fetch) it asks
// whether the list changed, and a 304 counts as an answer too. Lower errors,
// and what the reader raises, pass up unchanged. A failed request also
// writes its console line. The fetch gives up once it has moved slower than
// 1 KB/s for fetchStallSeconds. The answer's Date sets the school's clock,
// also when its body then fails.
QCoro::Task<FetchedBody> fetchBody(std::string path, std::string failureMessage, ListValidators validators,
                                   BodyReader reader);

// What a fetched list brought besides its records.
struct FetchedList {
    bool unchanged = false;
    ListValidators validators = {};
    // The records the server sent, read or not.
    std::size_t received = 0;
    std::vector<UnreadableRecord> unreadable = {};
};

// GETs a table's list, asking with the validators kept for table whether it
// changed, and hands its records to receiver while the body arrives. A
// record that cannot be read is set aside among the list's unreadable ones;
// a body that is not a JSON array fails the fetch, after the records before
// the fault have gone to the receiver.
template <typename R>
QCoro::Task<FetchedList> fetchListInto(std::string table, std::string path, std::string failureMessage,
                                       RecordReceiver<R> &receiver)
{
    ListValidators kept = co_await SyncValidatorsDao::read(table);
    auto stream = std::make_shared<RecordStream<R>>(
        [&receiver](std::vector<R> &&records) { receiver.receive(std::move(records)); });
    BodyReader reader{
        .onText = [stream](std::string_view text) { stream->append(text); },
        .onEnd = [stream] { stream->finish(); },
        .ready = [&receiver] { return receiver.ready(); },
        .setReadyListener =
            [&receiver](std::function<void()> onReady) { receiver.setReadyListener(std::move(onReady)); },
    };
    FetchedBody fetched = co_await fetchBody(std::move(path), std::move(failureMessage), std::move(kept),
                                             std::move(reader));
    receiver.setReadyListener({});
    FetchedList list;
    list.unchanged = fetched.unchanged;
    list.validators = std::move(fetched.validators);
    if (!fetched.unchanged) {
        list.received = stream->received();
        list.unreadable = std::move(stream->unreadable());
    }
    co_return list;
}

// A receiver that keeps every record: the whole list at once.
template <typename R>
class KeepingReceiver final : public RecordReceiver<R> {
public:
    std::vector<R> records;

    void receive(std::vector<R> &&batch) override
    {
        if (records.empty())
            records = std::move(batch);
        else
            records.insert(records.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    }
};

// fetchListInto, keeping the whole list.
template <typename R>
QCoro::Task<RecordList<R>> fetchList(std::string table, std::string path, std::string failureMessage)
{
    KeepingReceiver<R> receiver;
    FetchedList fetched = co_await fetchListInto<R>(table, std::move(path), std::move(failureMessage), receiver);
    RecordList<R> list;
    list.records = std::move(receiver.records);
    list.unreadable = std::move(fetched.unreadable);
    list.table = std::move(table);
    list.unchanged = fetched.unchanged;
    list.validators = std::move(fetched.validators);
    co_return list;
}

} // namespace SchoolApi
