#pragma once

#include <QWidget>

class ApiBloc;
class AuthBloc;
class ClassListStudentBloc;
class Navigator;
class StorageWarningBanner;

// The root of the user interface: owns the long-lived state containers for
// every screen below it and the navigation stack whose first page is the
// login screen.
class VeltraApp final : public QWidget {
    Q_OBJECT

public:
    explicit VeltraApp(QWidget *parent = nullptr);
    ~VeltraApp() override;

    AuthBloc &authBloc() const { return *m_authBloc; }
    ApiBloc &apiBloc() const { return *m_apiBloc; }
    ClassListStudentBloc &classListStudentBloc() const { return *m_classListStudentBloc; }
    Navigator &navigator() const { return *m_navigator; }

    // Says above every screen that answers cannot be saved on this computer,
    // and why (a data folder that takes no file).
    void showStorageProblem(const QString &reason);
    StorageWarningBanner *storageProblem() const { return m_storageProblem; }

Q_SIGNALS:
    // The first screen has drawn its first frame.
    void firstFramePainted();

private:
    AuthBloc *m_authBloc;
    ApiBloc *m_apiBloc;
    ClassListStudentBloc *m_classListStudentBloc;
    Navigator *m_navigator;
    StorageWarningBanner *m_storageProblem;
};
