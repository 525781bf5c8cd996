#include "data/api/exams_api.h"

#include "data/api/school_api.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"
#include "platform/http/http_client.h"

QCoro::Task<std::vector<ExamModel>> ExamsApi::fetchExams()
{
    return SchoolApi::fetchList<ExamModel>("//apis/api_exams/get_all", "Failed to fetch exams");
}

QCoro::Task<TransmissionStatus> ExamsApi::sendSubmission(std::vector<ResponsesLogModel> responses)
{
    try {
        nlohmann::ordered_json body = nlohmann::ordered_json::array();
        for (const ResponsesLogModel &response : responses)
            body.push_back(response.toJson());

        HttpHeaders headers = SchoolApi::apiKeyHeader();
        headers.emplace_back("Content-Type", "application/json; charset=UTF-8");
        const HttpResponse response = co_await HttpClient::instance().post(
            SchoolApi::addressOf("//apis/api_exam_responses/add"), std::move(headers), body.dump());
        if (response.status == 200)
            co_return TransmissionStatus::submitted;

        printToConsole(response.body);
        throw AppException("Status Code " + std::to_string(response.status) + ": " + response.body);
    } catch (const std::exception &error) {
        printToConsole("Error sending submission: " + textFormOf(error));
    }
    co_return TransmissionStatus::pending;
}
