/*
 * Fetches the exam list through SchoolApi and posts a student's answers. A submission is first
 * turned into JSON text, then sent as one POST whose result is sorted into taken, refused or
 * unreached. Failures on the sending path end as console lines and an outcome, while those of the
 * list fetches reach the caller.
 */
#include "data/api/exams_api.h"

#include "data/api/school_api.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/http_error.h"
#include "platform/http/http_client.h"
#include "platform/http/request_report.h"
#include "platform/setting_table.h"
#include "platform/settings.h"

#include <optional>

QCoro::Task<RecordList<ExamModel>> ExamsApi::fetchExams()
{
    return SchoolApi::fetchList<ExamModel>("exams", "//apis/api_exams/get_all", "Failed to fetch exams");
}

QCoro::Task<SchoolApi::FetchedList> ExamsApi::fetchExams(RecordReceiver<ExamModel> &receiver)
{
    return SchoolApi::fetchListInto<ExamModel>("exams", "//apis/api_exams/get_all", "Failed to fetch exams", receiver);
}

// An empty vector gives "[]", since body starts as an array and not as null.
std::string ExamsApi::submissionBody(const std::vector<ResponsesLogModel> &responses)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::array();
    for (const ResponsesLogModel &response : responses)
        body.push_back(response.toJson());
    return body.dump();
}

QCoro::Task<TransmissionStatus> ExamsApi::sendSubmission(std::vector<ResponsesLogModel> responses)
{
    // Callers that need to tell a refusal from silence use sendSubmissionBody: here both become
    // pending.
    const SubmissionOutcome outcome = co_await sendSubmissionBody(submissionBody(responses));
    co_return outcome == SubmissionOutcome::taken ? TransmissionStatus::submitted : TransmissionStatus::pending;
}

QCoro::Task<SubmissionOutcome> ExamsApi::sendSubmissionBody(std::string body)
{
    // Declared outside the try so that the handler can report the request, and stays empty if
    // building it threw.
    std::optional<HttpRequest> request;
    // Set before the throw below and read after the handlers, so it carries the verdict past the
    // exception.
    bool refused = false;
    try {
        request = SchoolApi::requestTo(HttpRequest::Method::Post, "//apis/api_exam_responses/add");
        request->headers.emplace_back("Content-Type", "application/json; charset=UTF-8");
        request->body = std::move(body);
        request->redirects = HttpRequest::Redirects::OnlyKeepingBodyAtOrigin;
        // Never sent twice by the transport: a retry is ours to decide.
        request->freshConnection = true;
        // A submission that cannot get through in time stays pending, to be sent again later.
        request->limits.total = std::chrono::seconds(Settings::submissionTimeoutSeconds());
        request->limits.totalSetting = SettingTable::SubmissionTimeoutSeconds.key;
        const HttpResponse response = co_await HttpClient::instance().send(*request);
        if (response.status == 200) {
            SchoolApi::noteAnswered();
            co_return SubmissionOutcome::taken;
        }

        reportFailedRequest(*request, response);
        const std::string location = response.header("Location");
        // A 302 with a Location gets this extra line and leaves refused false, so it ends as
        // unreached; a 500 skips it and ends as refused.
        if (response.status >= 300 && response.status <= 399 && !location.empty()) {
            printToConsole("The submission was redirected to " + shownAddress(location)
                           + " and was not sent there: only the school's own address takes answers");
        }
        printToConsole(response.body);
        // A redirect elsewhere is no answer of the school's.
        refused = response.status < 300 || response.status > 399;
        // Caught within this function: it only brings the status and body to the console line
        // below.
        throw AppException("Status Code " + std::to_string(response.status) + ": " + response.body);
    } catch (const HttpError &error) {
        if (request)
            reportFailedRequest(*request, error);
        printToConsole("Error sending submission: " + textFormOf(error));
    } catch (const std::exception &error) {
        printToConsole("Error sending submission: " + textFormOf(error));
    }
    // Reached only after a failure, as a 200 has already returned.
    co_return refused ? SubmissionOutcome::refused : SubmissionOutcome::unreached;
}
