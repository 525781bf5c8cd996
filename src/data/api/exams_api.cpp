#include "data/api/exams_api.h"

#include "data/api/school_api.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/http_error.h"
#include "platform/http/http_client.h"
#include "platform/http/request_report.h"
#include "platform/settings.h"

#include <optional>

QCoro::Task<RecordList<ExamModel>> ExamsApi::fetchExams()
{
    return SchoolApi::fetchList<ExamModel>("//apis/api_exams/get_all", "Failed to fetch exams");
}

QCoro::Task<TransmissionStatus> ExamsApi::sendSubmission(std::vector<ResponsesLogModel> responses)
{
    std::optional<HttpRequest> request;
    try {
        nlohmann::ordered_json body = nlohmann::ordered_json::array();
        for (const ResponsesLogModel &response : responses)
            body.push_back(response.toJson());

        request = SchoolApi::requestTo(HttpRequest::Method::Post, "//apis/api_exam_responses/add");
        request->headers.emplace_back("Content-Type", "application/json; charset=UTF-8");
        request->body = body.dump();
        // A submission that cannot get through in time stays pending, to be sent again later.
        request->limits.total = std::chrono::seconds(Settings::submissionTimeoutSeconds());
        request->limits.totalSetting = "submissionTimeoutSeconds";
        const HttpResponse response = co_await HttpClient::instance().send(*request);
        if (response.status == 200)
            co_return TransmissionStatus::submitted;

        reportFailedRequest(*request, response);
        printToConsole(response.body);
        throw AppException("Status Code " + std::to_string(response.status) + ": " + response.body);
    } catch (const HttpError &error) {
        if (request)
            reportFailedRequest(*request, error);
        printToConsole("Error sending submission: " + textFormOf(error));
    } catch (const std::exception &error) {
        printToConsole("Error sending submission: " + textFormOf(error));
    }
    co_return TransmissionStatus::pending;
}
