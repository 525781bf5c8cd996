#include "blocs/api/api_bloc.h"

#include "platform/console.h"
#include "platform/errors/app_exception.h"
#include "platform/http/http_client.h"
#include "platform/http/request_report.h"
#include "platform/settings.h"

ApiBloc::ApiBloc(QObject *parent)
    : Bloc(ApiInitialState{}, parent), m_classListStudentRepository(ClassListStudentRepository::instance())
{
}

QCoro::Task<> ApiBloc::handle(ApiEvent /*event*/)
{
    emit(SyncingApiToLocalState{});
    std::string failure;
    try {
        co_await syncAll();
    } catch (const std::exception &error) {
        failure = "Failed to sync from the api: " + textFormOf(error);
    }
    if (failure.empty()) {
        printToConsole("Synced");
        emit(SyncedApiToLocalState{});
    } else {
        printToConsole(failure);
        emit(SyncApiToLocalFailedState{failure});
    }
}

QCoro::Task<> ApiBloc::syncAll()
{
    // Each result is awaited into a named local: GCC 12 mishandles a co_await
    // inside a condition or an argument list.
    const bool online = co_await checkInternetConnectivity();
    if (!online)
        throw AppException("No Internet Connection.");
    const auto users = co_await m_userRepository.fetchAndStoreUsersLocally();
    reportStored("users", users.size());
    const auto students = co_await m_studentRepository.fetchAndStoreStudentsLocally();
    reportStored("students", students.size());
    const auto enrolments = co_await m_classListStudentRepository.fetchAndStoreClassListStudentsLocally();
    reportStored("class_list_students", enrolments.size());
    const auto classes = co_await m_classListRepository.fetchAndStoreClassListLocally();
    reportStored("class_list", classes.size());
    const auto exams = co_await m_examRepository.fetchAndStoreExamsLocally();
    reportStored("exams", exams.size());
    const auto items = co_await m_examItemRepository.fetchAndStoreExamItemsLocally();
    reportStored("exam_items", items.size());
    const auto periods = co_await m_schoolPeriodRepository.fetchAndStoreSchoolPeriodsLocally();
    reportStored("school_periods", periods.size());
    const auto years = co_await m_schoolYearRepository.fetchAndStoreSchoolYearsLocally();
    reportStored("school_years", years.size());
    const auto credentials = co_await m_studentCredentialRepository.fetchAndStoreStudentCredentialsLocally();
    reportStored("student_credentials", credentials.size());
}

QCoro::Task<bool> ApiBloc::checkInternetConnectivity()
{
    std::optional<HttpRequest> probe;
    try {
        probe = HttpRequest{HttpRequest::Method::Head, Settings::connectivityProbeUrl().toStdString()};
        // A probe that does not answer in time counts as no connection.
        probe->limits.total = std::chrono::seconds(Settings::probeTimeoutSeconds());
        probe->limits.totalSetting = "probeTimeoutSeconds";
        const HttpResponse response = co_await HttpClient::instance().send(*probe);
        if (response.status != 200)
            reportFailedRequest(*probe, response);
        printToConsole("Connectivity probe: status " + std::to_string(response.status));
        co_return response.status == 200;
    } catch (const std::exception &error) {
        if (probe)
            reportFailedRequest(*probe, error);
        printToConsole("Connectivity probe failed: " + textFormOf(error));
    }
    co_return false;
}

void ApiBloc::reportStored(std::string_view table, std::size_t rows)
{
    if (m_progress)
        m_progress(table, rows);
}

std::string ApiBloc::textOf(const ApiState &state)
{
    if (std::holds_alternative<SyncingApiToLocalState>(state))
        return "Fetching...";
    if (std::holds_alternative<SyncedApiToLocalState>(state))
        return "Synced";
    if (const auto *failed = std::get_if<SyncApiToLocalFailedState>(&state))
        return printableText(failed->message); // a server's text can be long or hold escape sequences
    return "Failed";
}
