#pragma once

#include "blocs/api/api_event.h"
#include "blocs/api/api_state.h"
#include "data/repositories/class_list_repository.h"
#include "data/repositories/class_list_student_repository.h"
#include "data/repositories/exam_item_repository.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/school_period_repository.h"
#include "data/repositories/school_year_repository.h"
#include "data/repositories/store_count.h"
#include "data/repositories/student_credential_repository.h"
#include "data/repositories/student_repository.h"
#include "data/repositories/user_repository.h"
#include "platform/state/bloc.h"

#include <functional>
#include <string_view>

// Copies the school's reference data from the server into the local store:
// a connectivity probe, then nine fetch-and-store steps in a fixed order.
class ApiBloc final : public Bloc<ApiEvent, ApiState> {
public:
    explicit ApiBloc(QObject *parent = nullptr);

    // Told after each stored table: its name, the records the server sent
    // and the rows the table took. The headless sync prints it.
    using ProgressListener = std::function<void(std::string_view table, const StoreCount &count)>;
    void setProgressListener(ProgressListener listener) { m_progress = std::move(listener); }

    // HEAD to the probe address: true exactly when the last status is 200 within
    // probeTimeoutSeconds. Never fails.
    QCoro::Task<bool> checkInternetConnectivity();

    // The text the sync dialog shows for a state; a failure as printableText makes it.
    static std::string textOf(const ApiState &state);
    // True for the two final states: synced or failed.
    static bool hasEnded(const ApiState &state);

protected:
    QCoro::Task<> handle(ApiEvent event) override;

private:
    QCoro::Task<> syncApiToLocal();
    QCoro::Task<> syncAll();
    StoreCountListener reporterFor(std::string_view table);

    UserRepository m_userRepository;
    StudentRepository m_studentRepository;
    ClassListStudentRepository &m_classListStudentRepository;
    ClassListRepository m_classListRepository;
    ExamRepository m_examRepository;
    ExamItemRepository m_examItemRepository;
    SchoolPeriodRepository m_schoolPeriodRepository;
    SchoolYearRepository m_schoolYearRepository;
    StudentCredentialRepository m_studentCredentialRepository;
    ProgressListener m_progress;
};
