#include "blocs/api/api_bloc.h"

#include "data/database/school_time_dao.h"
#include "platform/clock.h"
#include "platform/clock_skew.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"
#include "platform/http/http_client.h"
#include "platform/http/proxy_route.h"
#include "platform/http/request_report.h"
#include "platform/memory.h"
#include "platform/school_clock.h"
#include "platform/setting_table.h"
#include "platform/settings.h"
#include "platform/state/overloaded.h"

#include <cstdlib>

namespace {

void reportClockSkew()
{
    const qint64 skew = Clock::deviceNow().toMSecsSinceEpoch() - Clock::now().toMSecsSinceEpoch();
    if (std::abs(skew) > NotableClockSkewMilliseconds)
        printToConsole(clockSkewText(skew) + "; exam times follow the server. Set this computer's clock right.");
}

} // namespace

ApiBloc::ApiBloc(QObject *parent)
    : Bloc(ApiInitialState{}, parent), m_classListStudentRepository(ClassListStudentRepository::instance())
{
}

QCoro::Task<> ApiBloc::handle(ApiEvent event)
{
    return std::visit(Overloaded{[this](SyncApiToLocalEvent &) { return syncApiToLocal(); }}, event);
}

QCoro::Task<> ApiBloc::syncApiToLocal()
{
    emit(SyncingApiToLocalState{});
    returnLargeBlocksWhenFreed();
    std::string failure;
    try {
        co_await syncAll();
    } catch (const std::exception &error) {
        failure = "Failed to sync from the api: " + textFormOf(error);
    }
    // The school's answers told its time, also when a later step failed.
    if (Clock::schoolClock().hasFreshReading()) {
        co_await SchoolTimeDao::save(Clock::schoolClock().saved());
        reportClockSkew();
    }
    // The steps' bodies and records are gone by now; without this their
    // pages would stay with the process through the exams that follow.
    returnFreedMemory();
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
    // The school's address and certificates are checked before any request
    // goes out, the probe's included: an http address would send the key in clear.
    Settings::serverBaseUrl();
    Settings::serverCaFile();
    Settings::proxyUrl();
    // Awaited into a named local: GCC 12 mishandles a co_await inside a condition.
    const bool online = co_await checkInternetConnectivity();
    if (!online)
        throw AppException("No Internet Connection.");
    // Each step writes its table while the body arrives: a few batches of
    // records are held at a time, never a whole body.
    co_await m_userRepository.fetchAndStoreUsersLocally(reporterFor("users"));
    co_await m_studentRepository.fetchAndStoreStudentsLocally(reporterFor("students"));
    co_await m_classListStudentRepository.fetchAndStoreClassListStudentsLocally(reporterFor("class_list_students"));
    co_await m_classListRepository.fetchAndStoreClassListLocally(reporterFor("class_list"));
    co_await m_examRepository.fetchAndStoreExamsLocally(reporterFor("exams"));
    co_await m_examItemRepository.fetchAndStoreExamItemsLocally(reporterFor("exam_items"));
    co_await m_schoolPeriodRepository.fetchAndStoreSchoolPeriodsLocally(reporterFor("school_periods"));
    co_await m_schoolYearRepository.fetchAndStoreSchoolYearsLocally(reporterFor("school_years"));
    co_await m_studentCredentialRepository.fetchAndStoreStudentCredentialsLocally(reporterFor("student_credentials"));
}

QCoro::Task<bool> ApiBloc::checkInternetConnectivity()
{
    std::optional<HttpRequest> probe;
    try {
        probe = HttpRequest{HttpRequest::Method::Head, Settings::connectivityProbeUrl().toStdString()};
        // A probe that does not answer in time counts as no connection.
        probe->limits.total = std::chrono::seconds(Settings::probeTimeoutSeconds());
        probe->limits.totalSetting = SettingTable::ProbeTimeoutSeconds.key;
        // The same way as the school's requests: a probe that went direct
        // where only the proxy leads out would say "offline".
        ProxyRoute::current().applyTo(*probe);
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

StoreCountListener ApiBloc::reporterFor(std::string_view table)
{
    return [this, table](const StoreCount &count) {
        for (const UnreadableRecord &record : count.unreadable) {
            const std::string which = record.id ? "record " + std::to_string(*record.id)
                                                : std::string("a record without a readable id");
            printToConsole(std::string(table) + ": " + which + " not stored: " + record.reason);
        }
        if (m_progress)
            m_progress(table, count);
    };
}

bool ApiBloc::hasEnded(const ApiState &state)
{
    return std::holds_alternative<SyncedApiToLocalState>(state)
           || std::holds_alternative<SyncApiToLocalFailedState>(state);
}

std::string ApiBloc::textOf(const ApiState &state)
{
    return std::visit(Overloaded{
                          // Before the one sync has begun.
                          [](const ApiInitialState &) -> std::string { return "Failed"; },
                          [](const SyncingApiToLocalState &) -> std::string { return "Fetching..."; },
                          [](const SyncedApiToLocalState &) -> std::string { return "Synced"; },
                          // A server's text can be long or hold escape sequences.
                          [](const SyncApiToLocalFailedState &failed) { return printableText(failed.message); },
                      },
                      state);
}
